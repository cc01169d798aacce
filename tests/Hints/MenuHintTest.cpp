// The way to the cleaning games for a child who cannot read: idle on the home screen, the hand
// presses play; idle in the menu, it presses the page button toward the classroom's page, then the
// classroom's card; once a game runs the menu shows no hand of its own.

#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "Hints/HintWatch.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using QFX::Tutorial::HintAction;
using QFX::Tutorial::IdleHint;

namespace {

constexpr float HomeReady = 9;                   // the home screen's play button has slid in
constexpr float MenuShows = 4.25f;               // from the press of play
constexpr float MenuIntro = 1 + 53.333f / 8 + 1; // wait, scroll to the last page, back to the first

struct MenuHintTest : ::testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("Main"));
        h->Step(); // the panels start
    }
    IdleHint* HintOn(const std::string& path) {
        Engine::GameObject* o = h->Find(path);
        return o ? o->GetComponent<IdleHint>() : nullptr;
    }
    Engine::Transform* TransformOf(const std::string& path) {
        Engine::GameObject* o = h->Find(path);
        return o ? o->GetTransform() : nullptr;
    }
    // A tap where the hand presses.
    static void TapWhereTheHandIs(HintWatch& w) {
        w.h.Press(w.Action().Points().front().XY());
        w.h.Step();
        w.h.Release();
        w.h.Step();
    }
};

TEST_F(MenuHintTest, TheHandLeadsFromTheHomeScreenToTheClassroomsCardAndFollowingItStartsTheGame) {
    // The home screen: no hand while play slides in, then the hand on play.
    HintWatch home{*h, HintOn("HUDSystem/StartPanel")};
    ASSERT_NE(home.hint, nullptr);
    h->Seconds(HomeReady);
    EXPECT_FALSE(home.Shown()) << "no hand before play has slid in and six idle seconds passed";
    ASSERT_TRUE(home.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(home.Action().follow.Get(), TransformOf("HUDSystem/StartPanel/PlayButton"));
    TapWhereTheHandIs(home);

    // The menu, after its intro: the classroom is on the next page, so the hand presses next first.
    h->Seconds(MenuShows + MenuIntro + 0.5f);
    HintWatch menu{*h, HintOn("HUDSystem/IngamePanel")};
    ASSERT_NE(menu.hint, nullptr);
    ASSERT_TRUE(menu.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(menu.Action().follow.Get(), TransformOf("HUDSystem/IngamePanel/NextButton"));
    TapWhereTheHandIs(menu);
    EXPECT_FALSE(menu.Shown()) << "a touch hides the hand";
    h->Seconds(IngamePanel::PageScrollTime + 0.3f);

    // On the classroom's page the hand presses its card, and following it starts the classroom.
    ASSERT_TRUE(menu.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(menu.Action().follow.Get(), TransformOf("HUDSystem/IngamePanel/Strip/Page_1/CleanClassroom"));
    TapWhereTheHandIs(menu);
    h->Seconds(3);
    IngamePanel* panel = h->Find("HUDSystem/IngamePanel")->GetComponent<IngamePanel>();
    ASSERT_NE(panel->RunningSession(), nullptr) << "the card the hand pressed starts its game";
    EXPECT_EQ(panel->RunningSession()->Name(), "CleanClassroom");

    // While the game runs, only the game's own hint may show the hand.
    h->Seconds(12);
    EXPECT_FALSE(menu.hint->Showing());
}

} // namespace
