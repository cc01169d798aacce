// The classroom game started from the menu, as the child does it: played to the end it takes the
// child back to a menu that shows the finished picture, and the analytics file has its start and its
// completion; left with the return button in the middle it leaves no listener or tween and never
// completes.

#include "ClassroomFixture.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Tween/Manager.h"
#include "Game/Script/Item/PlayModeItem.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "Platform/Network/NetworkReachability.h"
#include "Support/AnalyticsRecord.h"

namespace {

struct Listeners {
    std::size_t holding, endDrag, put, scratch;
    static Listeners Now() {
        auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
        return {o.ListenerCount<EventKey::OnHoldingItem>(), o.ListenerCount<EventKey::OnEndDragItem>(),
                o.ListenerCount<EventKey::OnPutItem>(), o.ListenerCount<EventKey::OnCompleteScratch>()};
    }
    bool operator==(const Listeners&) const = default;
};

constexpr const char* Spawn = "HUDSystem/IngamePanel/SessionSpawn/CleanClassroom";
constexpr const char* ModeButton = "HUDSystem/IngamePanel/Strip/Page_1/CleanClassroom";

struct ClassroomFromMenuTest : ClassroomTest {
    Listeners before{};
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
        // Long enough for the menu's bubble to have shown and every transition to have settled.
        h->Seconds(12);
        before = Listeners::Now();
        tweensBefore = Engine::Tween::Manager::Default().ActiveCount();
        Listen();
        h->TapObject(ModeButton);
        h->Seconds(3);
        root = h->Find(Spawn);
        ASSERT_NE(root, nullptr);
        prefix = std::string(Spawn) + "/";
    }
    void TearDown() override {
        ClassroomTest::TearDown();
        Platform::NetworkReachability::SetForcedState(std::nullopt);
    }
    std::string AnalyticsEvents() { return ReadAnalyticsRecord(h->DataDir()); }
};

} // namespace

TEST_F(ClassroomFromMenuTest, PlayedToTheEndTheMenuShowsTheFinishedPicture) {
    h->Seconds(IntroSeconds);
    PutEverythingAway();
    WipeTable();
    h->Seconds(2 + 0.2f + 1 + 1.6f);
    VacuumFloor();
    h->Seconds(2 + 1.5f + 2 + 1 + 0.2f);
    BrushBoard();
    h->Seconds(1 + 2 + 2.5f + 1.5f + IngamePanel::CelebrationTime);

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].id, 2);
    EXPECT_EQ(h->Find(Spawn), nullptr) << "the menu destroyed the session";
    EXPECT_TRUE(h->Find("HUDSystem/IngamePanel/SettingButton")->ActiveInHierarchy());
    auto* picture = h->Find(ModeButton)->GetComponent<Engine::UI::Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "Sprites/Menu/ModeClassroomDone");
    const std::string events = AnalyticsEvents();
    EXPECT_NE(events.find("\"Start_CleanClassroom\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"Complete_Clean_Classroom\""), std::string::npos) << events;
}

TEST_F(ClassroomFromMenuTest, ReturningMidGameLeavesNothingBehindAndNeverCompletes) {
    EXPECT_NE(Listeners::Now(), before);
    // Into the first chore, with a thing picked up and let go.
    h->Seconds(IntroSeconds);
    const Engine::Vector2 book = Where("Book");
    h->Press(book);
    h->Move(book + Engine::Vector2{0.4f, 0.4f});
    h->Release();
    h->Seconds(1);

    h->TapObject("HUDSystem/IngamePanel/ReturnButton");
    h->Seconds(2);
    EXPECT_EQ(h->Find(Spawn), nullptr);
    EXPECT_EQ(Listeners::Now(), before);
    EXPECT_EQ(Engine::Tween::Manager::Default().ActiveCount(), tweensBefore);

    // Well past the time the whole game could have taken.
    h->Seconds(60);
    EXPECT_TRUE(completions.empty());
    const std::string events = AnalyticsEvents();
    EXPECT_NE(events.find("\"Start_CleanClassroom\""), std::string::npos) << events;
    EXPECT_EQ(events.find("Complete_Clean_Classroom"), std::string::npos) << events;
}
