// The push token: fetched once on the persistent host and handed to every waiting caller.

#include "Engine/Storage/Files.h"
#include "QFXLib/NET/AnalyticsLib/FCM/PushMessageManager.h"
#include "StartupFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using Engine::Testing::Harness;
using QFX::Messaging::PushMessageManager;
using StartupTest::TempContent;

namespace {

// A file that can't be opened gives an empty string, which makes the search for the token below
// fail.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PushToken, CallersWaitingBeforeTheTokenAllGetItOnce) {
    Harness h(StartupTest::Options(nullptr));
    PushMessageManager* manager = PushMessageManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->IsTokenReady()); // the task answers on a worker thread, never inside Instance()

    // Each call appends, so a callback run twice would show as a size of two.
    std::vector<std::string> first, second;
    manager->CheckAndGetToken([&](const std::string& t) { first.push_back(t); });
    manager->CheckAndGetToken([&](const std::string& t) { second.push_back(t); });
    EXPECT_TRUE(first.empty());

    std::uint64_t readyFrame = 0;
    // The condition is tested before each step, so readyFrame is the first frame after which the
    // token was seen ready. If the callers were answered one frame later, the current index would
    // be readyFrame + 1 and the comparison below would fail.
    ASSERT_TRUE(StartupTest::StepUntil(h, [&] {
        if (manager->IsTokenReady() && readyFrame == 0)
            readyFrame = h.GetRuntime().FrameIndex();
        return !first.empty();
    }));
    // Both answered in the frame the token was stored in, never again afterwards.
    EXPECT_EQ(h.GetRuntime().FrameIndex(), readyFrame);
    h.Step(30);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[0], manager->UserToken());
    EXPECT_EQ(first[0].size(), 64u);
    // Searches within the file instead of comparing all of it, so the file may hold more than the
    // bare token.
    EXPECT_EQ(ReadFile(h.DataDir() + "/messaging/token").find(first[0]) != std::string::npos, true)
        << "the token is the installation's stored one";
}

TEST(PushToken, ACallerAfterTheTokenIsAnsweredAtOnce) {
    Harness h(StartupTest::Options(nullptr));
    PushMessageManager* manager = PushMessageManager::Instance();
    ASSERT_TRUE(StartupTest::StepUntil(h, [&] { return manager->IsTokenReady(); }));
    int calls = 0;
    manager->CheckAndGetToken([&](const std::string& t) {
        ++calls;
        EXPECT_EQ(t, manager->UserToken());
    });
    // No frame has run since the request, so a count of one means the callback was called inside
    // CheckAndGetToken. The frames after it check that it isn't queued for a second call as well.
    EXPECT_EQ(calls, 1);
    h.Step(5);
    EXPECT_EQ(calls, 1);
}

TEST(PushToken, AFailedRequestLeavesCallersUnanswered) {
    TempContent content;
    content.Write("FCM setting.json", R"({"failTokenRequest": true})");
    Harness h(StartupTest::Options(&content));
    PushMessageManager* manager = PushMessageManager::Instance();
    ASSERT_NE(manager, nullptr);
    int calls = 0;
    manager->CheckAndGetToken([&](const std::string&) { ++calls; });
    // The log line shows that the request has come to its end. Without this wait, zero calls could
    // just mean that the answer was still on its way.
    ASSERT_TRUE(StartupTest::StepUntil(h, [&] { return h.Log().Contains("no push token in this run"); }));
    h.Step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(manager->IsTokenReady());
    EXPECT_TRUE(manager->UserToken().empty());
}

TEST(PushToken, MissingSettingLeavesNoManager) {
    TempContent content;
    content.Remove("FCM setting.json");
    Harness h(StartupTest::Options(&content));
    EXPECT_EQ(PushMessageManager::Instance(), nullptr);
    // The second request has to give null again without another error: the count below stays at
    // one for both calls.
    EXPECT_EQ(PushMessageManager::Instance(), nullptr);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Error, "\"FCM setting\" asset is missing"), 1);
}

} // namespace
