// Timed routines on both clocks, nesting, stopping, and their end with their host.

#include "Engine/Runtime/Routine.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string> steps;

    // One body for both clocks, so a test can run the same wait on game time and on real time and
    // compare the last step reached.
    Routine Waits(bool realTime, float seconds) {
        steps.push_back("begin");
        if (realTime)
            co_await WaitRealSeconds{seconds};
        else
            co_await WaitSeconds{seconds};
        steps.push_back("end");
    }
    Routine Frames() {
        steps.push_back("f0");
        co_await WaitFrame{};
        steps.push_back("f1");
        co_await WaitFrame{};
        steps.push_back("f2");
    }
    Routine Child() {
        steps.push_back("child");
        co_await WaitFrame{};
        steps.push_back("child done");
    }
    Routine Parent() {
        steps.push_back("parent");
        // The parent is suspended until Child has finished, so "parent done" can only come after
        // "child done".
        co_await Child();
        steps.push_back("parent done");
    }
    bool flag = false;
    Routine Until() {
        // The lambda reads flag through `this`, so the condition must not be evaluated once the
        // host is gone.
        co_await WaitUntil{[this] { return flag; }};
        steps.push_back("flag");
    }
};

struct Fixture : ::testing::Test {
    Testing::Harness h;
    // Members are initialised in order of declaration, so the harness has to stay above this line
    // for the runtime to exist when the object is created.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(Fixture, RunsToItsFirstWaitAtOnceThenOneStepAFrame) {
    host->StartRoutine(host->Frames());
    // No frame has run yet: StartRoutine itself executes the body up to its first wait.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"f0"}));
    h.Step();
    EXPECT_EQ(host->steps.back(), "f1");
    h.Step();
    EXPECT_EQ(host->steps.back(), "f2");
    EXPECT_EQ(h.GetRuntime().RoutineCount(), 0u);
}

TEST_F(Fixture, GameTimeFreezesAtTimeScaleZeroWhileRealTimeGoesOn) {
    // With the scale at 0, one second of frames adds nothing to the game-time wait of 0.5 while
    // the real-time one runs out. Back at scale 1, 0.55 seconds cover that wait with a little to
    // spare.
    Time::SetTimeScale(0);
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    host->StartRoutine(host->Waits(false, 0.5f));
    other->StartRoutine(other->Waits(true, 0.5f));
    h.Seconds(1.0f);
    EXPECT_EQ(host->steps.back(), "begin");
    EXPECT_EQ(other->steps.back(), "end");
    Time::SetTimeScale(1);
    h.Seconds(0.55f);
    EXPECT_EQ(host->steps.back(), "end");
}

TEST_F(Fixture, NestedRoutineRunsInsideItsParent) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent", "child"}));
    h.Step();
    // One frame ends the child's wait and resumes the parent too; returning from a nested routine
    // costs no extra frame.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(Fixture, StopByHandleByNameAndAll) {
    auto a = host->StartRoutine(host->Waits(false, 1), "a");
    host->StartRoutine(host->Waits(false, 1), "b");
    host->StartRoutine(host->Waits(false, 1), "b");
    host->StopRoutine(a);
    EXPECT_EQ(h.GetRuntime().RoutineCount(), 2u);
    // Two routines share the name "b" and both stop: the count goes from 3 to 2 by handle, then to
    // 0 by name.
    host->StopRoutine("b");
    EXPECT_EQ(h.GetRuntime().RoutineCount(), 0u);
    host->StartRoutine(host->Until());
    host->StopAllRoutines();
    host->flag = true;
    h.Step(3);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "flag"), 0);
}

TEST_F(Fixture, EndsWhenItsHostIsDeactivatedOrDestroyed) {
    host->StartRoutine(host->Until());
    // Switched off and on with no frame between, so the routine must end at the deactivation
    // itself and not resume when the host returns.
    host->GetGameObject()->SetActive(false);
    host->GetGameObject()->SetActive(true);
    host->flag = true;
    h.Step(2);
    EXPECT_TRUE(host->steps.empty());
    host->flag = false;
    host->StartRoutine(host->Until());
    GameObject::Destroy(host->GetGameObject());
    h.Step();
    EXPECT_EQ(h.GetRuntime().RoutineCount(), 0u);
}

TEST_F(Fixture, WaitUntilChecksOncePerFrame) {
    host->StartRoutine(host->Until());
    h.Step(2);
    EXPECT_TRUE(host->steps.empty());
    host->flag = true;
    h.Step();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"flag"}));
}

} // namespace
