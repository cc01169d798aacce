// Launch from the first scene to the main scene, the persistent relay host and the app host.

#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/SceneManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "QFXLib/DDOL/DDOL.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/NET/AnalyticsLib/FCM/PushMessageManager.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"
#include "QFXLib/NET/Init/FirstSceneInit.h"
#include "StartupFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using Engine::LogLevel;
using Engine::Testing::Harness;
using QFX::Common::DDOL;
using StartupTest::TempContent;

namespace {

std::string ActiveScene(Harness& h) {
    return h.GetRuntime().Scenes().ActiveScene().Name();
}

// One launch: how the analytics settings asset is changed beforehand, whether the main scene is
// reached, and the error line to expect.
struct LaunchCase {
    const char* label;
    const char* gaSetting; // null: the shipped asset
    bool removeGaSetting;
    bool reachesMain;
    const char* errorFragment; // null: no error line at all
};

// Test listings name a case by its label instead of dumping its bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.label;
}

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, FromFirstScene) {
    const LaunchCase& c = GetParam();
    TempContent content;
    // A null setting leaves the copied asset untouched. Removal comes after writing, so it wins if
    // a case asks for both. Both changes are made before the harness starts on the folder.
    if (c.gaSetting)
        content.Write("GA setting.json", c.gaSetting);
    if (c.removeGaSetting)
        content.Remove("GA setting.json");
    Harness h(StartupTest::Options(&content));

    ASSERT_TRUE(h.LoadScene("First"));
    // A case that must not reach Main always uses up its whole frame budget, and StepUntil sleeps
    // a millisecond per frame after the first 60 or so, hence the smaller limit of 400. A case
    // that should arrive gets 2000, to leave the worker's answer enough time.
    bool reached = StartupTest::StepUntil(
        h, [&] { return ActiveScene(h) == "Main"; }, c.reachesMain ? 2000 : 400);
    EXPECT_EQ(reached, c.reachesMain);
    // Two more frames, so that an error logged just after the scene change is still counted below.
    h.Step(2);

    EXPECT_NE(h.Find("DDOL"), nullptr) << "the relay host exists from the first frame on";
    EXPECT_EQ(Engine::Time::TargetFrameRate() > 0, true);
    if (c.reachesMain) {
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_NE(QFX::Analytics::GAManager::Instance(), nullptr);
        EXPECT_NE(QFX::Messaging::PushMessageManager::Instance(), nullptr);
    }
    if (c.errorFragment) {
        // The first count allows one error of any kind and the second requires it to be the
        // expected one, so an additional unrelated error fails the case.
        EXPECT_EQ(h.Log().Count(LogLevel::Error), 1);
        EXPECT_EQ(h.Log().Count(LogLevel::Error, c.errorFragment), 1);
    } else {
        EXPECT_EQ(h.Log().Count(LogLevel::Error), 0);
    }
}

// A failed dependency check costs one error line but doesn't stop the launch: both CheckFails
// cases still expect to reach Main. Only the missing asset keeps the game in the first scene.
INSTANTIATE_TEST_SUITE_P(
    Startup, Launch,
    ::testing::Values(LaunchCase{"Available", nullptr, false, true, nullptr},
                      LaunchCase{"CheckFails", R"({"forcedDependencyStatus": "unavailable_updating"})", false,
                                 true, "unavailable_updating"},
                      LaunchCase{"CheckFailsOther", R"({"forcedDependencyStatus": "unavailable_other"})",
                                 false, true, "unavailable_other"},
                      // Without its settings asset the analytics front cannot come up and start-up stops.
                      LaunchCase{"SettingMissing", nullptr, true, false, "\"GA setting\" asset is missing"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Startup, EmptyNextSceneStaysInFirstScene) {
    TempContent content;
    // Overwrites the first scene in the temporary copy with a single object, so nothing else from
    // the shipped scene takes part.
    content.Write(
        "Scenes/First.json",
        R"({"objects": [{"name": "Init", "components": [{"type": "FirstSceneInit", "nextScene": ""}]}]})");
    Harness h(StartupTest::Options(&content));
    ASSERT_TRUE(h.LoadScene("First"));
    // The status line shows that the check has been answered. The ten frames after it leave time
    // for a scene change that the answer might set off.
    ASSERT_TRUE(StartupTest::StepUntil(h, [&] { return h.Log().Contains("Analytics dependency status"); }));
    h.Step(10);
    EXPECT_EQ(ActiveScene(h), "First");
    // A load that was requested but not finished would still leave First active, so the pending
    // state is checked as well.
    EXPECT_FALSE(h.GetRuntime().Scenes().HasPendingLoad());
}

TEST(Startup, SetupCallbacksRunOnceBeforeTheCheck) {
    TempContent content;
    content.Write(
        "Scenes/First.json",
        R"({"objects": [{"name": "Init", "components": [{"type": "FirstSceneInit", "nextScene": ""}]}]})");
    Harness h(StartupTest::Options(&content));
    ASSERT_TRUE(h.LoadScene("First"));
    auto* init = h.Find("Init")->GetComponent<QFX::Common::FirstSceneInit>();
    ASSERT_NE(init, nullptr);
    int calls = 0;
    bool hostExisted = false;
    // Subscribed between loading the scene and the first step, since the setup event is raised
    // once the frames run; a handler added later would miss it.
    init->OnSetup() += [&] {
        ++calls;
        // Looks for the host during the callback itself. A check after the steps couldn't tell
        // whether the host was there before setup or came later.
        hostExisted = h.Find("DDOL") != nullptr;
    };
    h.Step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hostExisted);
}

TEST(Ddol, OneHostNamedDdolThatSurvivesASceneLoad) {
    Harness h(StartupTest::Options(nullptr));
    DDOL* first = DDOL::Instance();
    DDOL* second = DDOL::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetGameObject()->Name(), "DDOL");

    // The same pointer afterwards means the host was kept through the load, not replaced, and the
    // count of one rules out a second host beside it.
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    EXPECT_EQ(DDOL::Instance(), first);
    EXPECT_EQ(h.GetRuntime().Scenes().FindObjectsOfType<DDOL>().size(), 1u);
}

TEST(Ddol, ANewHostAfterTheOldOneWasDestroyed) {
    Harness h(StartupTest::Options(nullptr));
    // DestroyImmediate takes effect within the call, so the next Instance() has to notice the dead
    // host and build another. Comparing addresses would prove little, as a new object may land
    // where the old one was; IsAlive and the count are checked instead.
    Engine::GameObject::DestroyImmediate(DDOL::Instance()->GetGameObject());
    DDOL* again = DDOL::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(h.GetRuntime().Scenes().FindObjectsOfType<DDOL>().size(), 1u);
}

TEST(Ddol, RelaysPauseQuitAndFrames) {
    Harness h(StartupTest::Options(nullptr));
    DDOL* host = DDOL::Instance();
    std::vector<bool> pauses;
    int frames = 0, quits = 0;
    host->OnAppPauseE += [&](bool p) { pauses.push_back(p); };
    host->OnUpdateE += [&] { ++frames; };
    host->OnAppQuitE += [&] { ++quits; };

    // Three steps must give exactly three updates; pausing, resuming and quitting may not add one.
    h.Step(3);
    h.GetRuntime().SetPaused(true);
    h.GetRuntime().SetPaused(false);
    h.GetRuntime().Quit();

    EXPECT_EQ(frames, 3);
    // The relay passes the new state along, so one pause and one resume arrive as true, then
    // false.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(quits, 1);
}

TEST(GameManagerHost, ASecondManagerLeavesInstanceOnTheFirst) {
    Harness h(StartupTest::Options(nullptr));
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    // A mark on the first manager, used after the reload to show that its state was kept and not
    // reset.
    first->idSession = 4;

    ASSERT_TRUE(h.LoadScene("Main")); // the reloaded scene brings a second GameManager
    h.Step();
    auto managers = h.GetRuntime().Scenes().FindObjectsOfType<GameManager>();
    EXPECT_EQ(managers.size(), 2u);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(GameManager::Instance()->idSession, 4);
    // The values are checked with no frame in between, so Dispatch has to call its listeners
    // before it returns. Both managers listen and each stores the id and cost, not just the one
    // Instance() gives.
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnLockClick{.id = 7, .cost = 150});
    for (GameManager* m : managers) {
        EXPECT_EQ(m->idItem, 7);
        EXPECT_EQ(m->costItem, 150);
    }

    // Each one saves the progress when it goes away.
    const std::string saveFile = h.DataDir() + "/Duzu.qfx";
    // The search promises no order here, so the second manager is picked as the one that isn't the
    // first.
    GameManager* second = managers[0] == first ? managers[1] : managers[0];
    ASSERT_TRUE(std::filesystem::exists(saveFile));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    // Setting the file's time back a day makes a new save plain to see, even where file times are
    // too coarse to tell two quick writes apart. The file must already exist, because this call
    // throws when it doesn't.
    std::filesystem::last_write_time(saveFile, old);
    // The save has to happen within the destruction itself, as no frame is stepped before the file
    // time is read.
    Engine::GameObject::DestroyImmediate(second->GetGameObject());
    EXPECT_GT(std::filesystem::last_write_time(saveFile), old);
}

TEST(GameManagerHost, ADestroyedOneNoLongerListens) {
    Harness h(StartupTest::Options(nullptr));
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    GameManager* first = GameManager::Instance();
    auto managers = h.GetRuntime().Scenes().FindObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 2u);
    auto& typed = QFX::EventDispatcher::Instance().ParamsEventObserver();
    // Two listeners beforehand, so the drop to one below can only come from the destroyed manager.
    ASSERT_EQ(typed.ListenerCount<EventKey::OnLockClick>(), 2u);

    GameManager* second = managers[0] == first ? managers[1] : managers[0];
    Engine::GameObject::Destroy(second->GetGameObject());
    // The memory goes at the end of the frame after the destroy: the event comes after that.
    h.Step(2);
    // Just the destroyed manager's listener may go: the event sent next must still reach the first
    // one, which then holds 9 and 20.
    EXPECT_EQ(typed.ListenerCount<EventKey::OnLockClick>(), 1u);
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnLockClick{.id = 9, .cost = 20});
    EXPECT_EQ(first->idItem, 9);
    EXPECT_EQ(first->costItem, 20);
}

TEST(GameManagerHost, DisplaySettings) {
    // The content owner first, so the host is created last and its rate stays in force.
    TempContent content;
    content.Write("Scenes/HostLast.json",
                  R"({"objects": [{"name": "DataManager", "components": [{"type": "DataManager"}]},
                                                         {"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
    Harness h(StartupTest::Options(&content));
    // Both values start out different from the expected ones, so the checks pass only if the host
    // really sets them: the sync count goes from 1 to 0 and the timeout from 30 to NeverSleep.
    Engine::Time::SetVSyncCount(1);
    Engine::Time::SetSleepTimeout(30);
    ASSERT_TRUE(h.LoadScene("HostLast"));
    h.Step();
    EXPECT_EQ(Engine::Time::VSyncCount(), 0);
    // Compared with what the backend reports, not with a fixed number, so the test doesn't depend
    // on one particular refresh rate.
    EXPECT_EQ(Engine::Time::TargetFrameRate(), h.GetRuntime().GetBackend().RefreshRate());
    EXPECT_EQ(Engine::Time::SleepTimeout(), Engine::Time::NeverSleep);
}

} // namespace
