// The script driver: malformed scripts are refused with file and line, checks fail naming what they
// looked for, and pointer commands arrive as the player's input.

#include "Engine/Automation/ScriptRunner.h"

#include "Engine/Input/PointerEvents.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Testing/Harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace Engine;

namespace {

TEST(ScriptRunnerParse, MalformedScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"wait 1\njump A\n", "s.txt:2: unknown command 'jump'"},
        {"tap\n", "s.txt:1: 'tap' takes 1 argument"},
        {"# fine\n\nrelease now\n", "s.txt:3: 'release' takes 0 arguments"},
        {"wait -1\n", "s.txt:1: 'wait' needs a number of at least 0"},
        {"frames many\n", "s.txt:1: 'frames' needs a number"},
        {"drag A B\n", "s.txt:1: usage: drag TARGET to TARGET [over SECONDS]"},
        {"drag A to B over 0\n", "s.txt:1: 'over' needs a number of seconds above 0"},
        {"expect-active\n", "s.txt:1: 'expect-active' needs an argument"},
        {"expect-file events.jsonl\n", "s.txt:1: usage: expect-file FILE TEXT"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::string error;
        EXPECT_FALSE(runner.LoadText(c.text, "s.txt", error)) << c.text;
        // Searches for a part of the message, so the wording after the expected text may change
        // without breaking the case.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Counts the pointer events that reach the object, so a script's effect is measured where a game
// component would feel it.
class Counter : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    int downs = 0, drags = 0, ups = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

struct ScriptRunnerRun : ::testing::Test {
    Testing::Harness h;
    ScriptRunner runner;

    // Steps the script first and runs a frame only while it is still going, so no frame follows
    // its end. A script that outlasts maxFrames comes back as Running, which fails a comparison
    // with any final status.
    ScriptRunner::Status Play(const std::string& text, int maxFrames = 600) {
        std::string error;
        EXPECT_TRUE(runner.LoadText(text, "play.txt", error)) << error;
        for (int i = 0; i < maxFrames && runner.Step(h.GetRuntime()) == ScriptRunner::Status::Running; ++i)
            h.Step();
        return runner.GetStatus();
    }
};

TEST_F(ScriptRunnerRun, DragArrivesAsPressMovesAndRelease) {
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<CircleCollider2D>()->radius = 1;
    auto* counter = ball->AddComponent<Counter>();
    EXPECT_EQ(Play("drag Ball to 3,0 over 0.5\nframes 2\n"), ScriptRunner::Status::Finished);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_GE(counter->drags, 20); // a move every frame of the half second
    EXPECT_EQ(counter->ups, 1);
}

TEST_F(ScriptRunnerRun, ChecksFailNamingTheLineAndWhatWasWrong) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    EXPECT_EQ(Play("wait 0.1\nexpect-inactive Hidden\nexpect-active Hidden\n"), ScriptRunner::Status::Failed);
    EXPECT_EQ(runner.Failure(), "play.txt:3: expect-active Hidden: the object is inactive");
}

TEST_F(ScriptRunnerRun, LogAndFileChecksSeeWhatTheAppWrote) {
    // The missing file is waited for in real time, so a short limit keeps this expected failure
    // quick.
    runner.SetFileWaitLimit(std::chrono::milliseconds(50));
    Log::Info("<color=yellow>GA log:</color> Start_Test");
    // The script writes the text without tags, while in the logged message `</color>` stands
    // between "GA log:" and "Start_Test", so the check must match the stripped text.
    EXPECT_EQ(Play("expect-log GA log: Start_Test\nexpect-file nothing-here.txt text\n"),
              ScriptRunner::Status::Failed);
    EXPECT_NE(runner.Failure().find("play.txt:2: expect-file"), std::string::npos) << runner.Failure();
}

TEST_F(ScriptRunnerRun, FileCheckWaitsInRealTimeForAWorkerWithoutRunningFrames) {
    // A worker thread writes the file well after the check starts; the check must neither give up
    // after a few fixed-step frames nor let frames run while it waits.
    const std::string path = Paths::Join(Paths::PersistentDataPath(), "late.txt");
    // The path is captured by value, so the thread has its own copy.
    std::thread writer([path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The temporary stream is closed at the end of this statement, which flushes the text to
        // the file.
        std::ofstream(path) << "written at last\n";
    });
    std::string error;
    ASSERT_TRUE(runner.LoadText("expect-file late.txt at last\n", "play.txt", error)) << error;
    // Taken before the script's first step, to be compared after its end.
    const std::uint64_t frame = h.GetRuntime().FrameIndex();
    ScriptRunner::Status status = ScriptRunner::Status::Running;
    for (int i = 0; i < 600 && status == ScriptRunner::Status::Running; ++i) {
        status = runner.Step(h.GetRuntime());
        // If Step returned Running while the file was missing, a frame would run here and the
        // index check below would fail. The wait therefore has to happen inside a single Step
        // call.
        if (status == ScriptRunner::Status::Running)
            h.Step();
    }
    writer.join();
    EXPECT_EQ(status, ScriptRunner::Status::Finished) << runner.Failure();
    EXPECT_EQ(h.GetRuntime().FrameIndex(), frame);
}

TEST_F(ScriptRunnerRun, QuitEndsTheScriptAtOnce) {
    // No object called Nowhere exists, so reaching the second line would end in Failed instead of
    // Quit.
    EXPECT_EQ(Play("quit\nexpect-active Nowhere\n"), ScriptRunner::Status::Quit);
}

} // namespace
