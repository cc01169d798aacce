/*
 * Checks the hand-off between a task source, which another thread may complete, and the task,
 * whose continuations wait until its owner calls Poll. The first outcome set is the one that
 * counts, and a task without a source stays incomplete and gives a default result.
 */
#include "Platform/Common/AsyncTask.h"

#include <gtest/gtest.h>
#include <thread>

using Platform::AsyncTask;
using Platform::AsyncTaskSource;

TEST(AsyncTask, ContinuationsRunOnThePollingThreadOnceTheTaskFinished) {
    AsyncTaskSource<std::string> source;
    AsyncTask<std::string> task = source.Task();
    std::vector<std::string> seen;
    std::thread::id ranOn;
    task.ContinueWith([&](const AsyncTask<std::string>& t) {
        seen.push_back(t.Result());
        ranOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(task.Poll());
    EXPECT_FALSE(task.IsCompleted());

    std::thread worker([&] { source.SetResult("token"); });
    // Joining first means the result is surely set, so an empty list shows that the continuation
    // is waiting for Poll and not merely late.
    worker.join();
    EXPECT_TRUE(seen.empty()) << "the worker must not run continuations";

    EXPECT_TRUE(task.Poll());
    EXPECT_EQ(seen, std::vector<std::string>{"token"});
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Each continuation runs once; one added after completion runs at the next poll.
    task.ContinueWith([&](const AsyncTask<std::string>& t) { seen.push_back("late " + t.Result()); });
    EXPECT_TRUE(task.Poll());
    EXPECT_TRUE(task.Poll());
    EXPECT_EQ(seen, (std::vector<std::string>{"token", "late token"}));
}

TEST(AsyncTask, CompletesOnlyOnce) {
    AsyncTaskSource<std::string> source;
    AsyncTask<std::string> task = source.Task();
    source.SetFault("no network");
    // The second outcome is ignored without an error: the task stays faulted and keeps its first
    // message.
    source.SetResult("too late");
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), "");
    EXPECT_EQ(task.Error(), "no network");
}

TEST(AsyncTask, EmptyTaskNeverCompletes) {
    AsyncTask<int> task;
    EXPECT_FALSE(task.IsValid());
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_FALSE(task.Poll());
    EXPECT_EQ(task.Result(), 0);
}
