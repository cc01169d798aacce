// The idle hint on its own: a game object whose next action is a drag of a thing from A to its spot
// at B, driven by the game clock and by touches on the running engine.

#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Engine;
using QFX::Tutorial::HintAction;
using QFX::Tutorial::IdleHint;
using QFX::Tutorial::TutorialManager;

namespace {

constexpr Vector3 A{-3, -1, 0}, B{2, 1, 0};

struct IdleHintTest : testing::Test {
    std::unique_ptr<Testing::Harness> h = std::make_unique<Testing::Harness>();
    GameObject* game = nullptr;
    UI::Image* thing = nullptr;
    Transform* spot = nullptr;
    IdleHint* hint = nullptr;
    bool offering = true; // whether the game has something for the child to do

    void SetUp() override {
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<UI::Canvas>();
        game = GameObject::Create("Game", canvas->GetTransform(), true);
        GameObject* t = GameObject::Create("Thing", game->GetTransform(), true);
        t->GetRectTransform()->SetSizeDelta({100, 100});
        t->GetTransform()->SetPosition(A);
        thing = t->AddComponent<UI::Image>();
        spot = GameObject::Create("Spot", game->GetTransform(), true)->GetTransform();
        spot->SetPosition(B);
        spot->SetEulerAngles({0, 0, 30});
        hint = IdleHint::Attach(game, [this]() -> std::optional<HintAction> {
            if (!offering)
                return std::nullopt;
            return HintAction::Drag(thing->GetTransform()->Position(), spot->Position())
                .Carrying(thing, spot);
        });
        h->Step();
    }
    void TearDown() override { h.reset(); }

    TutorialManager* Tut() { return TutorialManager::Instance(); }
    bool HandShown() { return hint->Showing() && Tut()->PointerShown(); }
    Vector2 Hand() { return Tut()->pointerTrans->Position().XY(); }
    void Touch(Vector2 at = {7, 4}) {
        h->Press(at);
        h->Step();
        h->Release();
        h->Step();
    }
};

TEST_F(IdleHintTest, NoHandBeforeSixIdleSecondsThenItPressesOnTheThing) {
    h->Seconds(5.9f);
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Tut()->PointerShown());
    h->Seconds(0.15f);
    ASSERT_TRUE(HandShown());
    EXPECT_NEAR(Vector2::Distance(Hand(), A.XY()), 0, 0.01f);
}

TEST_F(IdleHintTest, TheHandCarriesTheThingToItsSpotAndStartsAgain) {
    h->Seconds(6.05f);
    ASSERT_TRUE(HandShown());
    // Down onto the thing, then along the way at handSpeed.
    h->Seconds(hint->pressTime + 0.5f);
    const float early = Vector2::Distance(Hand(), B.XY());
    EXPECT_LT(early, Vector2::Distance(A.XY(), B.XY()) - 1);
    h->Seconds(0.5f);
    EXPECT_LT(Vector2::Distance(Hand(), B.XY()), early);
    // At the spot, and after the rest back at the thing for the next round.
    const float trip = Vector2::Distance(A.XY(), B.XY()) / hint->handSpeed;
    h->Seconds(trip - 1 + 0.1f);
    EXPECT_NEAR(Vector2::Distance(Hand(), B.XY()), 0, 0.01f);
    h->Seconds(hint->pressTime + hint->restTime);
    EXPECT_NEAR(Vector2::Distance(Hand(), A.XY()), 0, 0.01f);
    EXPECT_TRUE(HandShown());
}

TEST_F(IdleHintTest, ATouchAnywhereHidesTheHandAndTheSixSecondsStartAgain) {
    h->Seconds(6.05f);
    ASSERT_TRUE(HandShown());
    h->Press({7, 4});
    h->Step();
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Tut()->PointerShown());
    h->Release();
    h->Seconds(5.8f);
    EXPECT_FALSE(HandShown());
    h->Seconds(0.3f);
    EXPECT_TRUE(HandShown());
}

TEST_F(IdleHintTest, AFingerHeldDownOrTouchesEveryFewSecondsKeepTheHandAway) {
    h->Press({0, 0});
    h->Seconds(10);
    EXPECT_FALSE(HandShown());
    h->Release();
    for (int i = 0; i < 4; ++i) {
        h->Seconds(5);
        Touch();
        EXPECT_FALSE(HandShown()) << "touch " << i;
    }
}

TEST_F(IdleHintTest, IdleTimeIsGameTimeSoAPausedGameShowsNoHand) {
    Time::SetTimeScale(0);
    h->Seconds(10);
    EXPECT_FALSE(HandShown());
    Time::SetTimeScale(1);
    h->Seconds(6.05f);
    EXPECT_TRUE(HandShown());
}

TEST_F(IdleHintTest, OnlyTimeWithSomethingToDoCountsTowardTheSixSeconds) {
    // An intro: nothing to do yet, however long it lasts.
    offering = false;
    h->Seconds(10);
    EXPECT_FALSE(HandShown());
    // Three seconds with something to do, five with nothing, then three more: six in all.
    offering = true;
    h->Seconds(3);
    offering = false;
    h->Seconds(5);
    offering = true;
    h->Seconds(2.8f);
    EXPECT_FALSE(HandShown());
    h->Seconds(0.3f);
    ASSERT_TRUE(HandShown());
    // The game moving on to nothing takes the hand away; with something to do again it is back at
    // once, as no touch came in between.
    offering = false;
    h->Step();
    EXPECT_FALSE(Tut()->PointerShown());
    offering = true;
    h->Step();
    EXPECT_TRUE(HandShown());
}

TEST_F(IdleHintTest, AFaintGhostOfTheThingWaitsOnItsSpotUntilATouch) {
    h->Seconds(6.05f);
    ASSERT_TRUE(HandShown());
    GameObject* ghost = hint->Ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetTransform()->Parent(), spot);
    EXPECT_NEAR(Vector2::Distance(ghost->GetTransform()->Position().XY(), B.XY()), 0, 1e-3f);
    EXPECT_NEAR(ghost->GetTransform()->EulerAngles().z, 30, 1e-2f);
    auto* image = ghost->GetComponent<UI::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_LT(image->color.a, 0.5f);
    EXPECT_GT(image->color.a, 0.1f);
    EXPECT_FALSE(image->raycastTarget); // the ghost never takes a touch meant for the game
    EXPECT_EQ(image->GetRectTransform()->Size(), (Vector2{100, 100}));

    Touch();
    EXPECT_EQ(hint->Ghost(), nullptr);
    EXPECT_EQ(h->Find("Canvas/Game/Spot/HintGhost"), nullptr);
}

TEST_F(IdleHintTest, AFaintCopyOfTheThingGoesAlongWithTheHand) {
    h->Seconds(6.05f);
    ASSERT_TRUE(HandShown());
    GameObject* carried = hint->Carried();
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->GetComponent<UI::Image>()->raycastTarget);
    EXPECT_LT(carried->GetComponent<UI::Image>()->color.a, 0.5f);
    for (float t : {0.5f, 0.5f, 0.5f}) {
        h->Seconds(t);
        const Vector2 along = Hand() - A.XY();
        EXPECT_LT(Vector2::Distance(carried->GetTransform()->Position().XY(), A.XY() + along), 1e-3f);
    }
    EXPECT_GT(Vector2::Distance(carried->GetTransform()->Position().XY(), A.XY()), 1) << "it stayed behind";
    EXPECT_EQ(thing->GetTransform()->Position(), A) << "the thing itself does not move";
    Touch();
    EXPECT_EQ(hint->Carried(), nullptr);
}

TEST_F(IdleHintTest, DestroyingTheGameTakesTheHandAndGhostAway) {
    h->Seconds(6.05f);
    ASSERT_TRUE(HandShown());
    GameObject::Destroy(game);
    h->Step(2);
    EXPECT_FALSE(Tut()->PointerShown());
    EXPECT_EQ(h->Find("Canvas/Game"), nullptr);
    h->Seconds(7);
    EXPECT_FALSE(Tut()->PointerShown());
}

TEST(HintActionWipe, StrokesCoverTheSurfaceUnderTheToolsWorkingPointAndStayInItsReach) {
    Testing::Harness h;
    const Rect surface{-4, -3, 8, 2}; // x -4..4, y -3..-1
    struct Case {
        Vector2 reach;
        float limitDown;
    } cases[] = {{{0, 0}, -10}, {{-1.5f, -1}, -10}, {{0, 0}, -2}};
    for (const Case& c : cases) {
        GameObject* down = GameObject::Create("Down");
        down->GetTransform()->SetPosition({0, c.limitDown, 0});
        HintAction wipe = HintAction::Wipe({6, 0, 0}, surface, c.reach, 3)
                              .Within(nullptr, nullptr, nullptr, down->GetTransform());
        ASSERT_EQ(wipe.path.size(), 7u);
        EXPECT_EQ(wipe.path.front(), (Vector3{6, 0, 0})); // the finger starts on the tool
        for (std::size_t i = 1; i < wipe.path.size(); ++i) {
            const Vector2 works = wipe.path[i].XY() + c.reach;
            EXPECT_GE(wipe.path[i].y, c.limitDown);
            if (c.limitDown < -5) { // nothing in the way: the working point stays on the surface
                EXPECT_TRUE(surface.Contains(works)) << works.x << "," << works.y;
            }
        }
        // Rows go to and fro: across the surface and back.
        EXPECT_LT(wipe.path[1].x, wipe.path[2].x);
        EXPECT_GT(wipe.path[3].x, wipe.path[4].x);
        GameObject::DestroyImmediate(down);
    }
}

} // namespace
