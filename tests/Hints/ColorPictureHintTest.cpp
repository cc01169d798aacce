// The colouring book's idle hint, played by pointer input: the hand taps a picture of the menu, then
// (after the first-time guide, which shows the way itself) a colour, then each region still blank,
// then the confirm button and the next picture; a finger doing what the hand shows gets each done.

#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Panel/RewardPanel.h"
#include "Game/Script/Session/ColorPictureSession/ColorPictureSession.h"
#include "Hints/HintWatch.h"

#include <gtest/gtest.h>
#include <memory>

using QFX::Tutorial::HintAction;

struct ColorPictureHintTest : testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h = std::make_unique<Engine::Testing::Harness>();
    Engine::GameObject* root = nullptr;

    void SetUp() override {
        Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        root = h->Instantiate("Sessions/ColorPicture", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        h->Step();
    }
    void TearDown() override { h.reset(); }
    ColorPictureSession* Session() { return root->GetComponent<ColorPictureSession>(); }
    bool Active(const char* path) {
        return h->Find(std::string("Canvas/ColorPicture/") + path)->ActiveInHierarchy();
    }
};

TEST_F(ColorPictureHintTest, FollowingTheHandOpensAPictureColoursItConfirmsItAndGoesOn) {
    HintWatch w{*h, root->GetComponent<QFX::Tutorial::IdleHint>()};
    ASSERT_NE(w.hint, nullptr);

    // The menu: a picture.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    EXPECT_EQ(w.Action().kind, HintAction::Kind::Tap);
    w.Follow();
    h->Step(2);
    ASSERT_TRUE(Active("PlayMode"));
    const int picture = Session()->pictureIndex;

    // The first-time guide has its own hand: no idle hint until it is over.
    h->Seconds(8);
    EXPECT_FALSE(w.Shown());
    ASSERT_FALSE(Active("PlayMode/Tutorial"));

    // A colour, then every blank region in turn.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    const int color = GameManager::Instance()->currentColor;
    EXPECT_NE(color, 0) << "the hand picks a real colour, not the blank one";
    int blank = 0;
    for (PicturePart* part : Session()->Parts(static_cast<std::size_t>(picture)))
        blank += part->idColor == 0 ? 1 : 0;
    ASSERT_GT(blank, 0);
    for (int n = 0; n < blank; ++n) {
        ASSERT_TRUE(w.AppearsAfterSixIdleSeconds()) << "region " << n;
        w.Follow();
        h->Seconds(1.1f);
        int left = 0;
        for (PicturePart* part : Session()->Parts(static_cast<std::size_t>(picture)))
            left += part->idColor == 0 ? 1 : 0;
        EXPECT_EQ(left, blank - n - 1) << "following the hand did not colour a blank region";
    }

    // Every region has a colour: confirm; the coin reward comes up and the hand closes it; then the
    // next picture.
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    h->Step(2);
    ASSERT_TRUE(Active("CompleteUI"));
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    RewardPanel* reward = Engine::Runtime::Current().Scenes().FindFirstObjectOfType<RewardPanel>(false);
    ASSERT_NE(reward, nullptr);
    EXPECT_LT(Engine::Vector2::Distance(
                  w.Hand(), Engine::Testing::Harness::CentreOf(*reward->closeButton->GetGameObject())),
              0.5f);
    w.Follow();
    h->Seconds(1);
    EXPECT_FALSE(reward->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(w.AppearsAfterSixIdleSeconds());
    w.Follow();
    h->Step(2);
    EXPECT_TRUE(Active("PlayMode"));
    EXPECT_EQ(Session()->pictureIndex, (picture + 1) % static_cast<int>(Session()->pictureList.size()));
}
