// The ad-network channel as the front drives it: the back-off schedule, waiting for the network,
// show requests that each end in exactly one callback, rewarded videos, the banner wish, and loads
// that finish after the channel is gone.

#include "AdsFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"

#include <string>
#include <vector>

using namespace AdsTest;
using Engine::LogLevel;
using Platform::Ads::AdError;
using Platform::Ads::AdFormat;
namespace ErrorCode = Platform::Ads::ErrorCode;

namespace {

using BackOff = AdsFixture;

// The scripted error makes each interstitial load fail, so the times between recorded loads are
// the back-off waits themselves.
TEST_F(BackOff, ConsecutiveInterstitialFailuresWaitOnTheScheduleThenEverySixHundredSeconds) {
    sdk->errors[AdFormat::Interstitial] = AdError{ErrorCode::NoFill, "No fill."};
    Front();
    // The waits add up to 2877 s; the extra second lets the request after the last wait run, since
    // it is the one that closes the fourteenth gap.
    h->Seconds(2 + 5 + 10 + 20 + 60 + 60 + 120 + 120 + 240 + 240 + 400 + 400 + 600 + 600 + 1);

    const std::vector<double>& loads = sdk->loads[AdFormat::Interstitial];
    const std::vector<double> waits{2, 5, 10, 20, 60, 60, 120, 120, 240, 240, 400, 400, 600, 600};
    // Fourteen waits lie between fifteen requests. This has to stop the test on a mismatch,
    // because the loop below reads loads[i + 1].
    ASSERT_EQ(loads.size(), waits.size() + 1);
    EXPECT_LT(loads[0], 0.1); // the first request runs at once
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(loads[i + 1] - loads[i], waits[i], 0.1) << "wait after failure " << i + 1;
    // The retry index stays on the last entry of retryTimes however many failures follow, which is
    // why the 600 s wait repeats.
    EXPECT_EQ(Admob()->RetryInters(), static_cast<int>(QFX::Ads::AdsAdmob::retryTimes.size()) - 1);
    // A lower bound, one report per finished wait; the failure of the fifteenth request is not
    // insisted on.
    EXPECT_GE(h->Log().Count(LogLevel::Error, "[Ads.Admob.Interstitial] OnAdFailedToLoad: No fill."), 14);
}

// Follows the retry index through a run of failures: it equals the number of failed loads, 4 after
// four of them, and one success puts it back to 0.
TEST_F(BackOff, ALoadAfterFailuresResetsTheRetryIndexAndMakesTheAdShowable) {
    sdk->errors[AdFormat::Interstitial] = AdError{ErrorCode::Network, "refused"};
    Front();
    h->Seconds(18); // loads at 0, 2, 7 and 17 s, all failed
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 4u);
    EXPECT_EQ(Admob()->RetryInters(), 4);
    EXPECT_FALSE(Admob()->HasInter()); // a request is pending: it starts no second one
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 4u);

    // The error has to go before the fifth request is due at 37 s. The clock stands at 18 s here
    // and at 38 s after the next step, so that request succeeds.
    sdk->errors.erase(AdFormat::Interstitial);
    h->Seconds(20); // the fifth request, 20 s after the fourth
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 5u);
    EXPECT_EQ(Admob()->RetryInters(), 0);
    EXPECT_TRUE(Admob()->HasInter());
}

TEST_F(BackOff, RetriesRunOnRealTimeWhileTheGameIsPaused) {
    sdk->errors[AdFormat::Interstitial] = AdError{ErrorCode::NoFill, "No fill."};
    // Set before the front comes up, so that the first request and its retries all fall in the
    // pause. TearDown puts the scale back to 1 for the tests that follow.
    Engine::Time::SetTimeScale(0); // a house ad pauses the game this way
    Front();
    h->Seconds(8); // requests at 0, 2 and 7 s of real time
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 3u);
}

TEST_F(BackOff, OfflineRequestWaitsForTheNetworkAndLoadsOnTheFirstReachableFrame) {
    Platform::NetworkReachability::SetForcedState(false);
    Front();
    // Longer than the first three back-off waits together (2 + 5 + 10 = 17 s). One log line and no
    // load after that time show that being offline is neither retried as a failure nor reported
    // again and again.
    h->Seconds(30);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 0u);
    EXPECT_EQ(h->Log().Count(LogLevel::Error, "[Ads.Admob.Interstitial] Request: Waiting for internet..."),
              1);

    Platform::NetworkReachability::SetForcedState(true);
    // A single frame, far less than the shortest back-off wait of 2 s, so the loads must come from
    // the network's return and not from a retry timer.
    h->Step(1);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 1u);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Rewarded), 1u);
}

// ---- show requests ----

enum class ShowEnd { NothingLoaded, PlayerCloses, FailsToShow, Blocked, SecondWithinGap };

// The expected value does not tell whether an ad was seen: a show that fails answers true, as a
// closed ad does, while a request that never gets as far as showing answers false.
struct ShowCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    ShowEnd end;
    bool expected; // the value the one callback receives
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ShowCase; without it a failure would print raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.label;
}

class ShowRequest : public AdsFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowRequest, EndsInExactlyOneCallback) {
    const ShowCase& c = GetParam();
    // Both switches must be set before StartLoaded, which issues the first loads and steps the
    // frames that answer them. The block comes after it, so that case refuses although its loads
    // were answered.
    sdk->holdLoads = c.end == ShowEnd::NothingLoaded;
    sdk->failShows = c.end == ShowEnd::FailsToShow;
    StartLoaded();
    if (c.end == ShowEnd::Blocked)
        Admob()->Config()->SetIsBlockAds(true);

    // Every answer is kept, not just the latest, so that a callback run twice shows up in the
    // size.
    std::vector<bool> answers;
    auto record = [&answers](bool value) { answers.push_back(value); };
    if (c.end == ShowEnd::SecondWithinGap) {
        // Only uses up the gap; its own answer is ignored, and the refusal under test is that of
        // the second request.
        Front()->ShowInterstitial([](bool) {});
        Front()->ShowInterstitial(record);
    } else if (c.end == ShowEnd::Blocked) {
        Admob()->ShowInterstitial(record); // the front itself offers nothing while blocked
    } else {
        Front()->ShowInterstitial(record);
    }
    h->Step(5);
    if (c.end == ShowEnd::PlayerCloses) {
        EXPECT_TRUE(answers.empty()) << "answered before the ad was over";
        ASSERT_NE(sdk->lastShown, nullptr);
        sdk->lastShown->Close();
        sdk->lastShown->Close(); // a second close notification must not answer twice
    }
    // More frames before counting, to catch a late or repeated answer.
    h->Step(5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, ShowRequest,
                         ::testing::Values(ShowCase{"NothingLoaded", ShowEnd::NothingLoaded, false},
                                           ShowCase{"PlayerCloses", ShowEnd::PlayerCloses, true},
                                           ShowCase{"FailsToShow", ShowEnd::FailsToShow, true},
                                           ShowCase{"Blocked", ShowEnd::Blocked, false},
                                           ShowCase{"SecondWithinGap", ShowEnd::SecondWithinGap, false}),
                         [](const auto& info) { return std::string(info.param.label); });

using Blocked = AdsFixture;

// The loads are held, so no video is ever ready: the reward comes from the block alone, through
// the success callback without the closed one.
TEST_F(Blocked, ChannelOffersNothingRequestsNothingAndGrantsTheRewardAtOnce) {
    sdk->holdLoads = true;
    Front();
    Admob()->Config()->SetIsBlockAds(true);
    h->Step(3);
    // The baseline is read after the first frames, so requests made at start-up do not count
    // against the blocked channel.
    const std::size_t loadsBefore =
        sdk->LoadCount(AdFormat::Interstitial) + sdk->LoadCount(AdFormat::Rewarded);
    EXPECT_FALSE(Admob()->HasInter());
    EXPECT_FALSE(Admob()->HasRewardVideo());
    int success = 0, closed = 0;
    Admob()->ShowRewardVideo([&] { ++success; }, [&] { ++closed; });
    h->Seconds(5);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial) + sdk->LoadCount(AdFormat::Rewarded), loadsBefore);
}

// ---- rewarded video ----

struct RewardCase {
    const char* label;
    bool watchedToTheEnd;
    // The callbacks expected, in order.
    std::vector<std::string> calls;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.label;
}

class RewardedVideo : public AdsFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedVideo, CallsBackOnTheMainThreadInOrder) {
    const RewardCase& c = GetParam();
    StartLoaded();
    ASSERT_TRUE(Front()->HasRewardVideo());
    std::vector<std::string> calls;
    const auto mainThread = std::this_thread::get_id();
    bool offMain = false;
    Front()->ShowRewardVideo(
        [&] {
            // Accumulated with |= so that a later call on the right thread cannot hide an earlier
            // one on the wrong thread.
            offMain |= std::this_thread::get_id() != mainThread;
            calls.push_back("success");
        },
        [&] {
            offMain |= std::this_thread::get_id() != mainThread;
            calls.push_back("closed");
        });
    h->Step(2);
    ASSERT_NE(sdk->lastShown, nullptr);
    if (c.watchedToTheEnd)
        sdk->lastShown->Earn();
    // Closing comes after earning, as when a video is watched to its end; with Earn left out, only
    // the closed callback may run.
    sdk->lastShown->Close();
    h->Step(3);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(offMain);
    // The count rises by one show in both cases, so a video closed early counts too.
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt("show_ads_count"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, RewardedVideo,
                         ::testing::Values(RewardCase{"WatchedToTheEnd", true, {"success", "closed"}},
                                           RewardCase{"ClosedEarly", false, {"closed"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- banner ----

using BannerWish = AdsFixture;

// The wish to show is given once and must outlive the failed load: ShowBanner is not called again
// before the retry succeeds.
TEST_F(BannerWish, ShownBeforeAnyLoadAppearsOnceLoadedAlsoAfterAFailedLoad) {
    sdk->errors[AdFormat::Banner] = AdError{ErrorCode::Network, "refused"};
    Front()->ShowBanner();
    h->Step(3);
    ASSERT_NE(sdk->lastBanner, nullptr);
    EXPECT_FALSE(sdk->lastBanner->visible);
    sdk->errors.erase(AdFormat::Banner);
    h->Seconds(3); // the retry 2 s later loads
    EXPECT_EQ(sdk->LoadCount(AdFormat::Banner), 2u);
    EXPECT_TRUE(sdk->lastBanner->visible);
    EXPECT_TRUE(Admob()->IsBannerShowing());
    EXPECT_GT(Front()->GetBannerHeight(), 0);
}

TEST_F(BannerWish, HiddenBeforeItLoadedStaysHidden) {
    Front()->ShowBanner();
    Front()->HideBanner();
    h->Step(5);
    // Hiding does not cancel the load: it still runs once, and its success must not bring the
    // banner up.
    EXPECT_EQ(sdk->LoadCount(AdFormat::Banner), 1u);
    ASSERT_NE(sdk->lastBanner, nullptr);
    EXPECT_FALSE(sdk->lastBanner->visible);
    EXPECT_FALSE(Admob()->IsBannerShowing());
}

// ---- lifetime ----

using Lifetime = AdsFixture;

TEST_F(Lifetime, LoadAnsweredAfterTheChannelIsDestroyedCallsNothing) {
    sdk->holdLoads = true;
    // A channel on its own object rather than the front's, so that it can be destroyed while its
    // loads are pending.
    Engine::GameObject* host = Engine::GameObject::Create("Channel");
    auto* admob = host->AddComponent<QFX::Ads::AdsAdmob>();
    admob->Setup();
    bool rewardLoaded = false;
    admob->OnRewardAdLoaded += Engine::Callback<>([&rewardLoaded] { rewardLoaded = true; });
    h->Step(3);
    // Makes sure there are answers outstanding; otherwise the checks at the end would pass without
    // testing anything.
    ASSERT_EQ(sdk->Held(), 3u); // the interstitial, the rewarded video and the app-open ad

    Engine::GameObject::DestroyImmediate(host);
    h->Step(1);
    // Cleared after the destruction, so that the last check sees only what the late answers log.
    h->Log().Clear();
    sdk->ReleaseHeld();
    // Gives answers passed on through a later frame time to arrive before the checks.
    h->Step(5);
    EXPECT_FALSE(rewardLoaded);
    EXPECT_FALSE(h->Log().Contains("ad loaded"));
}

} // namespace
