// Analytics event names as they reach the client's record, and the switches that hold them back.

#include "Engine/Json/Json.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"
#include "QFXLib/NET/AnalyticsLib/GA/GAManager.h"
#include "StartupFixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using Engine::Testing::Harness;
using QFX::Analytics::GAManager;
using StartupTest::TempContent;

namespace {

// Names of the recorded events, in order, after everything queued is written.
std::vector<std::string> RecordedNames(const Harness& h) {
    // Flushing first matters because the names are read back from the file on disk; an event still
    // queued in the client would otherwise be missing from the list.
    QFX::Analytics::AnalyticsService::Client()->Flush();
    std::vector<std::string> names;
    std::ifstream in(h.DataDir() + "/analytics/events.jsonl");
    std::string line;
    // The record holds one JSON object per line. A line that doesn't parse fails the test but
    // reading goes on, and an object without a name is skipped, so the list can be shorter than
    // the file. When the file can't be opened the loop never runs and the result is empty.
    while (std::getline(in, line)) {
        Engine::JsonParseResult parsed = Engine::Json::Parse(line);
        EXPECT_TRUE(parsed.ok) << line << ": " << parsed.error;
        if (parsed)
            if (const Engine::Json* name = parsed.value.Find("name"))
                names.push_back(name->AsString());
    }
    return names;
}

// Pairs one tracking call with the exact name it must put in the record.
struct NameCase {
    std::function<void(GAManager&)> track;
    const char* expected;
};

TEST(GAManagerEvents, TrackingOperationsSendTheirNames) {
    Harness h(StartupTest::Options(nullptr));
    GAManager* ga = GAManager::Instance();
    ASSERT_NE(ga, nullptr);
    // In the show calls the position is the first argument but the last part of the name: ("Shop",
    // "admob") becomes rv_show_ + admob + _ + Shop.
    const std::vector<NameCase> cases = {
        {[](GAManager& g) { g.TrackPosInterAds("Home"); }, "inter_pos_Home"},
        // The house formats pass an empty show position: the name ends in the underscore.
        {[](GAManager& g) { g.TrackShowInterAds("", "vexa_ads"); }, "inter_show_vexa_ads_"},
        {[](GAManager& g) { g.TrackClickInterAds(); }, "inter_click"},
        {[](GAManager& g) { g.TrackDisplayRewardVideoAds("Heart"); }, "rv_display_Heart"},
        {[](GAManager& g) { g.TrackShowRewardVideoAds("", "vexa_ads"); }, "rv_show_vexa_ads_"},
        {[](GAManager& g) { g.TrackShowRewardVideoAds("Shop", "admob"); }, "rv_show_admob_Shop"},
        {[](GAManager& g) { g.TrackClickVideoRewardAds(); }, "rv_click"},
        {[](GAManager& g) { g.TrackPosRewardInterAds("End"); }, "ri_pos_End"},
        {[](GAManager& g) { g.TrackShowRewardInterAds("End"); }, "ri_show_End"},
        {[](GAManager& g) { g.TrackShowIcons(); }, "icons_display"},
        {[](GAManager& g) { g.TrackClickIcons(); }, "icons_click"},
        {[](GAManager& g) { g.TrackShowNative(); }, "native_display"},
        {[](GAManager& g) { g.TrackClickNative(); }, "native_click"},
    };
    std::vector<std::string> expected;
    // The log line is checked straight after each call, while the names are collected in call
    // order for a single comparison with the record at the end.
    for (const NameCase& c : cases) {
        c.track(*ga);
        expected.push_back(c.expected);
        EXPECT_TRUE(h.Log().Contains(std::string("<color=yellow>GA log:</color> ") + c.expected))
            << c.expected;
    }
    // Comparing whole lists also catches an extra event, a repeated one or a change of order, so
    // nothing else may be tracked during this run.
    EXPECT_EQ(RecordedNames(h), expected);
}

TEST(GAManagerEvents, DebugOnTrackingOffLogsButSendsNothing) {
    TempContent content;
    // Written before the harness is built on this folder, so whatever loads the asset later sees
    // these switches and not the shipped ones.
    content.Write("GA setting.json", R"({"debug": true, "sendTracking": false})");
    Harness h(StartupTest::Options(&content));
    GAManager* ga = GAManager::Instance();
    ASSERT_NE(ga, nullptr);
    ga->TrackClickIcons();
    ga->LogEvent("paid_ad_impression", {Platform::AnalyticsParameter("value", 12)});
    ga->SetUserProperties("country", "NO");
    // With tracking off, each call still has to log exactly once. A user property is logged as
    // key, underscore, value: "country" and "NO" give country_NO.
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Info, "<color=yellow>GA log:</color> icons_click"), 1);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Info, "<color=yellow>GA log:</color> paid_ad_impression"), 1);
    EXPECT_EQ(h.Log().Count(Engine::LogLevel::Info, "<color=blue>GA properties:</color> country_NO"), 1);
    // RecordedNames flushes first, so an empty list means nothing was queued, not that the writing
    // was late.
    EXPECT_TRUE(RecordedNames(h).empty());
}

TEST(GAManagerEvents, DebugOffSendsWithoutLogLines) {
    TempContent content;
    // Only the debug switch is given here. The event is still expected in the record, so a missing
    // sendTracking key has to count as on.
    content.Write("GA setting.json", R"({"debug": false})");
    Harness h(StartupTest::Options(&content));
    GAManager::Instance()->TrackClickNative();
    EXPECT_FALSE(h.Log().Contains("GA log:"));
    EXPECT_EQ(RecordedNames(h), std::vector<std::string>{"native_click"});
}

class OnlineState : public ::testing::Test {
protected:
    // The forced state is static and outlives the test, so it is cleared here, even after a failed
    // assertion; otherwise later tests in the same process would inherit it.
    void TearDown() override { Platform::NetworkReachability::SetForcedState(std::nullopt); }
};

TEST_F(OnlineState, GameEventsOnlineAndDroppedOffline) {
    Harness h(StartupTest::Options(nullptr));
    Platform::NetworkReachability::SetForcedState(true);
    GameAnalytics::GetSessionStart("Clean_Classroom");
    GameAnalytics::GetSessionComplete("Clean_Classroom");
    GameAnalytics::GetAdsInterAnalytic("Complete_Session");
    GameAnalytics::GetAdsRewardAnalytic("Unlock_Trash");

    // The offline event has to be dropped at the call itself. Going back online and stepping two
    // frames gives a queue, if there were one, the chance to send it and be noticed.
    Platform::NetworkReachability::SetForcedState(false);
    GameAnalytics::GetSessionComplete("Clean_Bathroom");
    Platform::NetworkReachability::SetForcedState(true); // nothing was queued while offline
    h.Step(2);

    // Each call puts its own prefix before the argument, for example Ads_Inter_ +
    // Complete_Session. Complete_Clean_Bathroom must be absent, as it was tracked offline.
    EXPECT_EQ(RecordedNames(h),
              (std::vector<std::string>{"Start_Clean_Classroom", "Complete_Clean_Classroom",
                                        "Ads_Inter_Complete_Session", "Ads_Reward_Unlock_Trash"}));
    EXPECT_FALSE(h.Log().Contains("GA log:")) << "game events go straight to the client";
}

TEST(GameAnalyticsInit, LevelStartOnlyWhenTheCheckPasses) {
    for (const char* forced : {"", "unavailable_other"}) {
        TempContent content;
        // The status is pasted between the JSON quotes as it stands, so a new case must not
        // contain characters that JSON needs escaped.
        content.Write("GA setting.json", std::string(R"({"forcedDependencyStatus": ")") + forced + "\"}");
        Harness h(StartupTest::Options(&content));
        GameAnalytics::InitAnalytics();
        const bool passes = std::string(forced).empty();
        if (passes) {
            // The answer takes some frames to arrive, so the record is polled; each poll flushes
            // and reads the file again.
            ASSERT_TRUE(StartupTest::StepUntil(h, [&] { return !RecordedNames(h).empty(); }));
            EXPECT_EQ(RecordedNames(h), std::vector<std::string>{"level_start"});
        } else {
            // A failed check sends no event to wait for, so the error line marks the moment the
            // answer was handled. Only after that does an empty record prove anything.
            ASSERT_TRUE(StartupTest::StepUntil(
                h, [&] { return h.Log().Count(Engine::LogLevel::Error, "unavailable_other") == 1; }));
            EXPECT_TRUE(RecordedNames(h).empty());
        }
    }
}

} // namespace
