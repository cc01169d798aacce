// The bathroom game started from the menu, as the child does it: played to the end it takes the
// child back to a menu that shows the bathroom's finished picture, and the analytics file has its
// start and its completion; left with the return button in the middle it leaves no listener or
// tween behind and never completes.

#include "BathroomFixture.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Platform/Network/NetworkReachability.h"
#include "Support/AnalyticsRecord.h"

namespace {

constexpr const char* SpawnPath = "HUDSystem/IngamePanel/SessionSpawn/CleanBathroom";
constexpr const char* ModeButton = "HUDSystem/IngamePanel/Strip/Page_1/CleanBathroom";

struct BathroomFromMenuTest : BathroomTest {
    std::size_t listenersBefore = 0;
    int tweensBefore = 0;

    void SetUp() override {
        // Session reports go out only when the device is online.
        Platform::NetworkReachability::SetForcedState(true);
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("Main"));
        h->Seconds(9);
        h->TapObject("HUDSystem/StartPanel/PlayButton");
        h->Seconds(14);
        h->TapObject("HUDSystem/IngamePanel/NextButton");
        h->Seconds(12); // every transition of the menu has settled
        Listen();
        listenersBefore = Listeners();
        tweensBefore = Tweens();
        h->TapObject(ModeButton);
        h->Seconds(3);
        root = h->Find(SpawnPath);
        ASSERT_NE(root, nullptr);
        prefix = std::string(SpawnPath) + "/";
    }
    void TearDown() override {
        BathroomTest::TearDown();
        Platform::NetworkReachability::SetForcedState(std::nullopt);
    }
    std::string AnalyticsEvents() { return ReadAnalyticsRecord(h->DataDir()); }
};

} // namespace

TEST_F(BathroomFromMenuTest, PlayedToTheEndTheMenuShowsTheFinishedPicture) {
    h->Seconds(IntroSeconds);
    SweepFloor();
    SprayAllSpots();
    ScrubStain();
    PickGerms();
    PushPlunger(5);
    h->Seconds(4 + 5.1f + 1.5f);

    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastComplete.id, 3);
    EXPECT_EQ(lastComplete.name, "Clean_Bathroom");
    EXPECT_EQ(h->Find(SpawnPath), nullptr) << "the menu destroyed the session";
    EXPECT_TRUE(h->Find("HUDSystem/IngamePanel/SettingButton")->ActiveInHierarchy());
    auto* picture = h->Find(ModeButton)->GetComponent<Engine::UI::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "Sprites/Menu/ModeBathroomDone");
    const std::string events = AnalyticsEvents();
    EXPECT_NE(events.find("\"Start_CleanBathroom\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"Complete_Clean_Bathroom\""), std::string::npos) << events;
}

TEST_F(BathroomFromMenuTest, ReturningMidGameLeavesNothingBehindAndNeverCompletes) {
    h->Seconds(IntroSeconds);
    SweepFloor();
    // In the middle of spraying, the trigger still squeezing.
    Stroke(Where("Bleach"), {Where("SprayPoints/Spot0") - NozzleOffset});
    ASSERT_GE(sprays, 1);
    ASSERT_LT(sprays, 4) << "spots are left to spray";

    h->TapObject("HUDSystem/IngamePanel/ReturnButton");
    h->Seconds(2);
    EXPECT_EQ(h->Find(SpawnPath), nullptr);
    EXPECT_EQ(Listeners(), listenersBefore);
    EXPECT_EQ(Tweens(), tweensBefore);

    h->Seconds(60); // well past the time the whole game could have taken
    EXPECT_EQ(completes, 0);
    const std::string events = AnalyticsEvents();
    EXPECT_NE(events.find("\"Start_CleanBathroom\""), std::string::npos) << events;
    EXPECT_EQ(events.find("Complete_Clean_Bathroom"), std::string::npos) << events;
}

TEST_F(BathroomFromMenuTest, LeavingDuringTheToiletSparkleEndsTheSparkleWithTheGame) {
    h->Seconds(IntroSeconds);
    SweepFloor();
    SprayAllSpots();
    ScrubStain();
    PickGerms();
    PushPlunger(5);
    h->Seconds(1.5f); // the plunger has left and the drained bowl sparkles
    EffectManager* effects = EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(effects->cleanEffect->ActiveSelf()) << "the toilet sparkles once the water is gone";

    h->TapObject("HUDSystem/IngamePanel/ReturnButton");
    h->Seconds(0.9f); // the flash has removed the game; the sparkle alone would last a second more
    EXPECT_EQ(h->Find(SpawnPath), nullptr);
    EXPECT_FALSE(effects->cleanEffect->ActiveSelf()) << "no sparkle left over the menu";
    h->Seconds(1.1f);
    EXPECT_EQ(Tweens(), tweensBefore);
}
