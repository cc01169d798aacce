/*
 * Checks the progress meter, which passes a scratched fraction on to its listeners when it differs
 * from the last one reported. Listeners are known by id and may add, remove or report from inside
 * a call. The later tests fix what such a change does to the delivery in progress.
 */
#include "Engine/Scratch/ScratchProgress.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine::Scratch;

TEST(ScratchProgress, TellsListenersOnlyWhenTheFractionChanges) {
    ScratchProgress p;
    std::vector<float> heard;
    p.AddListener([&](float f) { heard.push_back(f); });
    for (float f : {0.1f, 0.1f, 0.2f, 0.2f, 0.0f})
        p.Report(f);
    EXPECT_EQ(heard, (std::vector<float>{0.1f, 0.2f, 0.0f}));

    p.Reset();
    // Reset sets the value without telling anyone: the size of 4 below is the three earlier calls
    // plus the report that follows.
    EXPECT_EQ(p.Value(), 0.0f);
    p.Report(0.0f); // after a reset the next report always arrives
    EXPECT_EQ(heard.back(), 0.0f);
    EXPECT_EQ(heard.size(), 4u);
}

TEST(ScratchProgress, ListenersAreRemovedByTheIdTheyWereGiven) {
    ScratchProgress p;
    int a = 0, b = 0;
    const auto idA = p.AddListener([&](float) { ++a; });
    const auto idB = p.AddListener([&](float) { ++b; });
    EXPECT_NE(idA, idB);
    EXPECT_NE(idA, 0u);
    // An id of 0 means nothing was added, which is why real ids must differ from it.
    EXPECT_EQ(p.AddListener(nullptr), 0u);
    p.Report(0.5f);
    EXPECT_TRUE(p.RemoveListener(idA));
    EXPECT_FALSE(p.RemoveListener(idA));
    p.Report(0.6f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(ScratchProgress, ListenersMayChangeTheListDuringAReport) {
    ScratchProgress p;
    std::vector<std::string> calls;
    // Declared ahead of the listener, which captures them by reference and reads them only once
    // Report runs and both ids are set.
    ScratchProgress::ListenerId second = 0, self = 0;
    // The first listener removes itself and the second, and adds a third.
    self = p.AddListener([&](float) {
        calls.push_back("first");
        p.RemoveListener(self);
        p.RemoveListener(second);
        p.AddListener([&](float) { calls.push_back("third"); });
    });
    second = p.AddListener([&](float) { calls.push_back("second"); });
    p.Report(0.3f);
    // The removed second listener is skipped, and the third, added during this report, has to wait
    // for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    p.Report(0.4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(ScratchProgress, AReportFromInsideAListenerSupersedesTheOneBeingDelivered) {
    ScratchProgress p;
    std::vector<float> lastHeard;
    // The first listener completes the surface when it hears 0.8 or more, as a completion rule would.
    p.AddListener([&](float f) {
        if (f >= 0.8f)
            p.Report(1.0f);
    });
    p.AddListener([&](float f) { lastHeard.push_back(f); });
    // Hearing 0.85, the first listener reports 1.0 and hears that too. Its repeated report of 1.0
    // is no change, which ends the recursion. The second listener then hears 1.0, and the rest of
    // the 0.85 delivery is dropped.
    p.Report(0.85f);
    EXPECT_EQ(lastHeard, (std::vector<float>{1.0f}));
    EXPECT_EQ(p.Value(), 1.0f);
}
