// The boat game started from the menu, as the child does it: three deliveries fill the bar and
// bring the friends' celebration, which empties it again; the analytics record has the start; and
// leaving with the return button in any phase of the game leaves no tween, routine or listener
// behind and never delivers afterwards.

#include "BoatFixture.h"
#include "Game/Script/Manager/CharacterCanvasManager.h"
#include "Platform/Network/NetworkReachability.h"
#include "Support/AnalyticsRecord.h"

namespace {

constexpr const char* SpawnPath = "HUDSystem/IngamePanel/SessionSpawn/Boat";
constexpr const char* ModeButton = "HUDSystem/IngamePanel/Strip/Page_2/Boat";
constexpr const char* ReturnButton = "HUDSystem/IngamePanel/ReturnButton";

// The moments at which the child may leave. They are compared only for equality, so their order
// carries no meaning in the test.
enum class Phase { Lesson, Drawing, Fading, CastingOff, Sailing, Arrived, Celebration };
const char* Name(Phase p) {
    switch (p) {
    case Phase::Lesson:
        return "lesson";
    case Phase::Drawing:
        return "drawing";
    case Phase::Fading:
        return "fading";
    case Phase::CastingOff:
        return "casting off";
    case Phase::Sailing:
        return "sailing";
    case Phase::Arrived:
        return "arrived";
    case Phase::Celebration:
        return "celebration";
    }
    return "?";
}

struct BoatFromMenuTest : BoatTest {
    std::size_t listenersBefore = 0;
    std::size_t routinesBefore = 0;
    int tweensBefore = 0;

    // Replaces the base set-up instead of extending it, since the menu scene takes the place of
    // the bare canvas. The counters are reset here because the leaving test calls this again for
    // each phase.
    void SetUp() override {
        // Session reports go out only when the device is online.
        Platform::NetworkReachability::SetForcedState(true);
        rockHits = dockHits = completes = 0;
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("Main"));
        h->Seconds(9);
        h->TapObject("HUDSystem/StartPanel/PlayButton");
        h->Seconds(14);
        h->TapObject("HUDSystem/IngamePanel/NextButton");
        h->Seconds(2.2f);
        h->TapObject("HUDSystem/IngamePanel/NextButton");
        h->Seconds(12); // every transition of the menu has settled
        // The test's own listeners go in before the baseline is taken, so they count on both sides
        // of the later comparison. The baselines in turn must precede the tap that opens the game,
        // or its own tweens and routines would be hidden in them.
        Listen();
        listenersBefore = Listeners();
        tweensBefore = Tweens();
        routinesBefore = h->GetRuntime().RoutineCount();
        h->TapObject(ModeButton);
        h->Seconds(3);
        root = h->Find(SpawnPath);
        ASSERT_NE(root, nullptr);
        // From here on Object() looks under the menu's spawn point instead of the bare canvas.
        prefix = std::string(SpawnPath) + "/";
    }
    // The forced network state outlives the harness, so it is cleared here to keep it from
    // reaching other tests.
    void TearDown() override {
        BoatTest::TearDown();
        Platform::NetworkReachability::SetForcedState(std::nullopt);
    }
    // Looks up the right dock on each call, as the boat's friend decides it. SailHome works out
    // its wait from the route just drawn, so it has to follow Draw.
    void Deliver() {
        Draw(WayTo(RightDock()));
        ASSERT_TRUE(Route()->canMove);
        SailHome();
    }
    bool FriendsShown() {
        CharacterCanvasManager* friends = CharacterCanvasManager::Instance();
        return friends && friends->charPanel && friends->charPanel->ActiveInHierarchy();
    }
};

} // namespace

TEST_F(BoatFromMenuTest, ThreeDeliveriesFillTheBarAndTheCelebrationEmptiesIt) {
    h->Seconds(TutorialSeconds);
    EXPECT_FALSE(Object("Tutorial")->ActiveSelf()) << "the lesson is over";
    Deliver();
    Deliver();
    h->Seconds(1);
    // Each delivery adds a third; the second before this check gives the bar time to fill.
    EXPECT_NEAR(Session()->progressImage->fillAmount, 2.0f / 3, 1e-3f);
    EXPECT_FALSE(FriendsShown());
    Deliver();
    h->Seconds(1);
    EXPECT_EQ(completes, 3);
    EXPECT_NEAR(Session()->progressImage->fillAmount, 1, 1e-3f) << "three deliveries fill the bar";
    EXPECT_TRUE(FriendsShown()) << "the friends come to celebrate";
    h->Seconds(5);
    EXPECT_EQ(Session()->progressImage->fillAmount, 0) << "the celebration empties the bar";
    EXPECT_FALSE(FriendsShown());
    EXPECT_EQ(Session()->adsCount, 0);

    const std::string events = ReadAnalyticsRecord(h->DataDir());
    EXPECT_NE(events.find("\"Start_Boat\""), std::string::npos) << events;
    h->TapObject(ReturnButton);
    h->Seconds(2);
    EXPECT_EQ(h->Find(SpawnPath), nullptr);
}

TEST_F(BoatFromMenuTest, LeavingInAnyPhaseLeavesNothingBehindAndNeverDeliversAfterwards) {
    const Phase phases[] = {Phase::Lesson,  Phase::Drawing, Phase::Fading,     Phase::CastingOff,
                            Phase::Sailing, Phase::Arrived, Phase::Celebration};
    for (Phase phase : phases) {
        SCOPED_TRACE(Name(phase));
        // The framework has already run SetUp once, so the loop drops that harness first and gives
        // every phase a fresh menu and fresh baselines.
        TearDown();
        SetUp();
        h->Seconds(phase == Phase::Lesson ? 5 : TutorialSeconds);
        if (phase == Phase::Celebration) {
            Deliver();
            Deliver();
            Deliver();
            h->Seconds(1);
            ASSERT_TRUE(FriendsShown());
        }
        bool fingerDown = false;
        switch (phase) {
        case Phase::Drawing:
            // Stays clear of the first rock, whose lower edge is at 1.7 - 1.67 / 2 = 0.865, while
            // the stroke never rises above y 0.1. The finger stays down, so the route is still
            // unfinished on leaving.
            Draw({{-5, 0}, {-3, 0.1f}}, /*lift=*/false);
            fingerDown = true;
            break;
        case Phase::Fading:
            // The last leg runs from x -4 into the centre of the first rock, whose left edge is at
            // -2.5 - 2.04 / 2 = -3.52, so exactly one hit is raised.
            Draw({{-4, 1.7f}, {-2.5f, 1.7f}});
            ASSERT_EQ(rockHits, 1);
            break;
        // These three share one correct route and differ only in the wait after it; casting off
        // has none, so the child leaves within SailDelay.
        case Phase::CastingOff:
        case Phase::Sailing:
        case Phase::Arrived:
            Draw(WayTo(RightDock()));
            ASSERT_TRUE(Route()->canMove);
            if (phase == Phase::Sailing)
                h->Seconds(DrawPath::SailDelay + 0.5f);
            if (phase == Phase::Arrived)
                h->Seconds(TripSeconds() + 0.5f); // arrived, OnCompletePath still to come
            break;
        // The lesson and the celebration were already reached by the waiting and the deliveries
        // above.
        default:
            break;
        }
        // Already 3 in the celebration phase, so the final check compares with this value and not
        // with 0.
        const int completesBefore = completes;

        // The return button, with a second finger while the first is still drawing.
        const Vector2 back = Engine::Testing::Harness::CentreOf(*h->Find(ReturnButton));
        // Pointer 0 is still holding the route in the drawing phase, so the button needs pointer
        // 1. The drawing finger lifts only after that tap.
        const int finger = fingerDown ? 1 : 0;
        h->Press(back, finger);
        h->Release(finger);
        if (fingerDown)
            h->Release();
        h->Seconds(phase == Phase::Celebration ? 6 : 2);
        EXPECT_EQ(h->Find(SpawnPath), nullptr);
        EXPECT_FALSE(FriendsShown());
        EXPECT_EQ(Listeners(), listenersBefore);
        EXPECT_EQ(Tweens(), tweensBefore);
        EXPECT_EQ(h->GetRuntime().RoutineCount(), routinesBefore);
        h->Seconds(30);
        EXPECT_EQ(completes, completesBefore) << "nothing is delivered after leaving";
    }
}
