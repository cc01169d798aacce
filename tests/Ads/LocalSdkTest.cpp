// The local ads SDK against an ad server in the test: requests tagged for children, the back-off
// schedule against a server that answers errors, a server that dies mid-load and comes back, and
// the ad views the player sees and closes with the pointer.

#include "AdsFixture.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Storage/Paths.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "Platform/Ads/AdViews.h"
#include "Platform/Ads/LocalMobileAds.h"
#include "Platform/Ads/ParentalGate.h"
#include "TestAdServer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace AdsTest;
using Engine::LogLevel;
using Platform::Ads::LocalMobileAds;
using QFX::Ads::AdsManager;

namespace {

// Runs the real local SDK against a real HTTP server. A test sets the server's mode or changes the
// settings first and calls Front() afterwards, so that the very first ad requests already meet
// those conditions.
struct LocalSdk : ::testing::Test {
    // Held by pointer so that a test can destroy the server and put another one in its place.
    std::unique_ptr<TestAdServer> server;
    std::unique_ptr<Engine::Testing::Harness> h;

    void SetUp() override {
        server = std::make_unique<TestAdServer>();
        // The port is -1 when binding failed, and then there is nothing to test against.
        ASSERT_GT(server->Port(), 0);
        h = std::make_unique<Engine::Testing::Harness>();
        // Forced to reachable, so that the result does not depend on the network of the machine
        // running the tests.
        Platform::NetworkReachability::SetForcedState(true);
        Engine::SettingsStore& store = Engine::SettingsStore::Instance();
        store.SetString(LocalMobileAds::ServerUrlKey, server->Base());
        store.DeleteKey(LocalMobileAds::CaFileKey);
        SetCounters(0, 0, 0);
    }
    void TearDown() override {
        // The harness goes before the server, so nothing it runs outlives the server it talks to.
        // The settings, the forced reachability and the time scale belong to the whole process and
        // are put back for the next test.
        h.reset();
        server.reset();
        Engine::SettingsStore::Instance().DeleteKey(LocalMobileAds::ServerUrlKey);
        Platform::NetworkReachability::SetForcedState(std::nullopt);
        Engine::Time::SetTimeScale(1);
    }

    AdsManager* Front() { return AdsManager::Instance(); }
    // Steps frames until `done` or `seconds` have passed; whether it came true.
    bool Until(const std::function<bool()>& done, float seconds) {
        // Allows 60 steps per second asked for, so 5 seconds is at most 300. The condition is
        // tested before each step, and one that already holds costs no frame.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i)
            h->Step();
        // Asked once more after the last step, so a condition that comes true on the final frame
        // still counts. It may be called again after it was true and should therefore have no side
        // effects.
        return done();
    }
    std::size_t QueriesOf(const std::string& format) {
        std::size_t n = 0;
        // AdQueries returns a copy taken under the server's lock, because the server records
        // queries on its own threads. Each matching format parameter adds 1 to the count.
        for (const auto& q : server->AdQueries())
            for (const auto& [key, value] : q)
                n += key == "format" && value == format;
        return n;
    }
    int EventsNamed(const std::string& event) {
        int n = 0;
        // The events are raw request bodies searched as text, so the match depends on JSON written
        // without a space after the colon.
        for (const std::string& e : server->Events())
            n += e.find("\"event\":\"" + event + "\"") != std::string::npos;
        return n;
    }
};

TEST_F(LocalSdk, EveryAdRequestIsChildDirectedAndNonPersonalised) {
    Front();
    ASSERT_TRUE(Until([&] { return Front()->AdmobControl()->HasInter(); }, 5));
    // The tags are checked where they end up, in the query strings the server received, and on
    // each of them rather than on one sample.
    const auto queries = server->AdQueries();
    ASSERT_GE(queries.size(), 3u); // interstitial, rewarded video, app-open ad
    for (const auto& q : queries) {
        EXPECT_EQ(q.find("child_directed")->second, "1");
        EXPECT_EQ(q.find("npa")->second, "1");
    }
}

// The waits between requests are 2, 5, 10 and 20 s, which puts the requests at 0, 2, 7, 17 and 37
// s. The first 18 s therefore hold four of them, and 21 s more reach 39 s, just past the fifth.
// That one is filled and sets the retry count back to 0.
TEST_F(LocalSdk, ServerAnsweringErrorsIsRetriedOnTheScheduleAndAdsComeBackWhenItRecovers) {
    server->mode = TestAdServer::Error;
    Front();
    h->Seconds(18); // requests at 0, 2, 7 and 17 s
    EXPECT_EQ(QueriesOf("interstitial"), 4u);
    EXPECT_EQ(h->Log().Count(LogLevel::Error, "[Ads.Admob.Interstitial] OnAdFailedToLoad: server on fire."),
              4);
    EXPECT_FALSE(Front()->HasInters());

    server->mode = TestAdServer::Fill;
    h->Seconds(21); // the next request 20 s after the fourth
    EXPECT_EQ(QueriesOf("interstitial"), 5u);
    EXPECT_TRUE(Front()->HasInters());
    EXPECT_EQ(Front()->AdmobControl()->RetryInters(), 0);
}

TEST_F(LocalSdk, ServerDyingMidLoadCostsOnlyTheAdAndAdsReturnWithTheServer) {
    // The server clears this flag with the first ad it serves and stops listening. The ad's
    // description still arrives, but its creative can no longer be fetched, so the load has to
    // fail as a whole.
    server->dieAfterAdAnswer = true;
    Front();
    h->Seconds(1);
    EXPECT_FALSE(Front()->HasInters());
    std::vector<bool> answers;
    Front()->ShowInterstitial([&](bool v) { answers.push_back(v); });
    h->Seconds(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Retries against the dead server add no warning of their own: one per outage.
    const int warnings = h->Log().Count(LogLevel::Warning, "cannot be reached");
    EXPECT_GE(warnings, 1);
    h->Seconds(10);
    EXPECT_GE(h->Log().Count(LogLevel::Error, "[Ads.Admob.Interstitial] OnAdFailedToLoad"), 2); // retried
    EXPECT_EQ(h->Log().Count(LogLevel::Warning, "cannot be reached"), warnings);

    // The stored server address contains this port, so the new server has to listen on the same
    // one. The old server is destroyed first, because it would otherwise still hold the port.
    const int port = server->Port();
    server.reset();
    server = std::make_unique<TestAdServer>(port);
    ASSERT_EQ(server->Port(), port);
    // A back-off wait may already be running when the server returns, so the ad can take a while;
    // 30 s is longer than the 20 s step of the schedule.
    EXPECT_TRUE(Until([&] { return Front()->HasInters(); }, 30));
    EXPECT_TRUE(h->Log().Contains("answers again"));
}

TEST_F(LocalSdk, InterstitialIsDrawnAboveEverythingMarkedAsAnAdAndClosedWithThePointer) {
    Front();
    ASSERT_TRUE(Until([&] { return Front()->HasInters(); }, 5));
    std::vector<bool> answers;
    Front()->ShowInterstitial([&](bool v) { answers.push_back(v); });
    h->Step(2);
    Engine::GameObject* view = h->Find("FullScreenAd");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ActiveInHierarchy());
    EXPECT_EQ(view->GetComponent<Engine::UI::Canvas>()->sortingOrder, Platform::Ads::FullScreenSortingOrder);
    EXPECT_EQ(h->Find("FullScreenAd/AdBadge/Label")->GetComponent<Engine::UI::Text>()->text, "Ad");
    Engine::Vector2 close = h->Find("FullScreenAd/CloseButton")->GetRectTransform()->SizeDelta();
    // The smaller side is compared, so a button that is wide but too flat fails as well.
    EXPECT_GE(std::min(close.x, close.y), Platform::Ads::MinCloseButtonSize);

    h->TapObject("FullScreenAd/Creative"); // a click first asks the parental gate, over the ad
    h->Step(2);
    ASSERT_NE(h->Find("ParentalGate"), nullptr);
    EXPECT_EQ(h->Find("ParentalGate")->GetComponent<Engine::UI::Canvas>()->sortingOrder,
              Platform::Ads::ParentalGateSortingOrder);
    h->TapObject("ParentalGate/Window/CloseButton");
    h->Step(2);
    EXPECT_EQ(h->Find("ParentalGate"), nullptr);
    // The text stops at the prefix of the ad id, because the number after it depends on the order
    // in which the server answered the requests.
    EXPECT_TRUE(h->Log().Contains("Parental gate: leaving the app for the advertiser (asked by ad a-"));
    // Closing the gate leads back to the ad. The interstitial's own callback waits until the ad
    // itself is closed.
    EXPECT_TRUE(answers.empty());

    h->TapObject("FullScreenAd/CloseButton");
    h->Step(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(h->Find("FullScreenAd"), nullptr);
    // The click is reported although the gate was turned down. Events travel over HTTP and reach
    // the server some time after the tap, so they are waited for.
    EXPECT_TRUE(Until([&] { return EventsNamed("click") == 1 && EventsNamed("impression") == 1; }, 2));
    EXPECT_EQ(EventsNamed("paid"), 1);
}

struct RewardViewCase {
    const char* label;
    float watchSeconds;
    // The countdown text just before the close button is tapped; it shows on which side of the
    // reward the close falls.
    const char* countdownAtClose;
    std::vector<std::string> calls;
};

void PrintTo(const RewardViewCase& c, std::ostream* os) {
    *os << c.label;
}

class RewardView : public LocalSdk, public ::testing::WithParamInterface<RewardViewCase> {};

TEST_P(RewardView, EarnsTheRewardOnlyAtTheEndOfTheCountdown) {
    const RewardViewCase& c = GetParam();
    Front();
    ASSERT_TRUE(Until([&] { return Front()->HasRewardVideo(); }, 5));
    std::vector<std::string> calls;
    // Both callbacks write to one list, so the comparison also checks their order: the reward
    // comes before the close.
    Front()->ShowRewardVideo([&] { calls.push_back("success"); }, [&] { calls.push_back("closed"); });
    h->Seconds(c.watchSeconds);
    ASSERT_NE(h->Find("FullScreenAd/Countdown"), nullptr);
    EXPECT_EQ(h->Find("FullScreenAd/Countdown")->GetComponent<Engine::UI::Text>()->text, c.countdownAtClose);
    h->TapObject("FullScreenAd/CloseButton");
    h->Step(3);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RewardView,
    ::testing::Values(RewardViewCase{"WatchedToTheEnd", 3.5f, "Reward earned!", {"success", "closed"}},
                      RewardViewCase{"ClosedEarly", 1.2f, "Reward in 2", {"closed"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalSdk, VideoCreativeIsKeptUnderTheAppsOwnFileNameAndPlaysInTheView) {
    // Has to be set before the front starts, since the first rewarded request already decides
    // between picture and video.
    server->rewardedVideo = true;
    Front();
    ASSERT_TRUE(Until([&] { return Front()->HasRewardVideo(); }, 5));
    Front()->ShowRewardVideo({}, {});
    h->Step(2);
    Engine::GameObject* player = h->Find("FullScreenAd/Creative/Video");
    ASSERT_NE(player, nullptr);
    const std::string path = player->GetComponent<Engine::VideoPlayer>()->SourcePath();
    EXPECT_EQ(path, Engine::Paths::Join(Engine::Paths::PersistentDataPath(), "ads-cache/rewarded.mp4"));
    // Equal sizes show that the whole clip was stored. The server offers it as clip.mp4, so the
    // name in the cache does not come from the address.
    EXPECT_EQ(std::filesystem::file_size(path),
              std::filesystem::file_size(std::string(BORRIK_SOURCE_DIR) + "/Content/Video/Demo.mp4"));
    EXPECT_TRUE(player->ActiveInHierarchy());
}

TEST_F(LocalSdk, BannerSitsAtTheBottomMarkedAsAnAdAndHides) {
    Front()->ShowBanner();
    // The object may not exist in the first frames, so it is looked up again on each one and
    // tested for null before use.
    ASSERT_TRUE(Until([&] { return h->Find("Banner") && h->Find("Banner")->ActiveInHierarchy(); }, 5));
    Engine::RectTransform* strip = h->Find("Banner/Strip")->GetRectTransform();
    // An anchor minimum of 0 is the bottom edge of the parent.
    EXPECT_EQ(strip->AnchorMin().y, 0);
    EXPECT_EQ(h->Find("Banner/Strip/AdBadge/Label")->GetComponent<Engine::UI::Text>()->text, "Ad");
    EXPECT_GT(Front()->GetBannerHeight(), 0);
    EXPECT_TRUE(Until([&] { return EventsNamed("impression") == 1; }, 2));

    Front()->HideBanner();
    h->Step();
    // Hiding only deactivates the banner: the object can still be found afterwards.
    EXPECT_FALSE(h->Find("Banner")->ActiveInHierarchy());
}

TEST_F(LocalSdk, WithoutAServerSetThereAreNoAdsAndOneWarningLine) {
    Engine::SettingsStore::Instance().DeleteKey(LocalMobileAds::ServerUrlKey);
    Front()->ShowBanner();
    // Long enough for several rounds of the retry schedule, so a warning repeated on each attempt
    // would show up in the count.
    h->Seconds(30);
    EXPECT_FALSE(Front()->HasInters());
    EXPECT_FALSE(Front()->HasRewardVideo());
    // The server is still listening, so an empty list means that no ad request was sent to it at
    // all.
    EXPECT_TRUE(server->AdQueries().empty());
    EXPECT_EQ(h->Log().Count(LogLevel::Warning), 1);
    EXPECT_EQ(h->Log().Count(LogLevel::Error), 0);
}

} // namespace
