// The ads front: which channel shows each full-screen ad (the counters in the settings store and
// the house channel's state), the gap on the game clock, and the counters it writes.

#include "AdsFixture.h"
#include "QFXLib/Admob/HouseAdsChannel.h"

#include <string>
#include <vector>

using namespace AdsTest;
using QFX::Ads::AdsManager;

namespace {

// ---- the rule alone ----

struct RuleCase {
    const char* label;
    bool hasAdsFromServer;
    // showAdsCount is the number of ads already shown, so the ad being decided on is number
    // showAdsCount + 1. showVexaAdsCount is compared with adCount, the server's quota.
    int showAdsCount, clickCount, showVexaAdsCount, adCount;
    bool house;
};

// GoogleTest finds this overload through the argument's namespace and prints the label in a
// failure instead of the struct's raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.label;
}

class ChannelRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ChannelRule, PicksTheHouseChannelForEveryThirdAdWhileNothingForbidsIt) {
    const RuleCase& c = GetParam();
    // The rule is a static function of plain numbers, so it is tested here without a store, a
    // scene or an SDK.
    EXPECT_EQ(AdsManager::UseHouseAds(c.hasAdsFromServer, c.showAdsCount, c.clickCount, c.showVexaAdsCount,
                                      c.adCount),
              c.house);
}

// With 2 ads shown the next is the third, (2 + 1) % 3 == 0, and goes to the house channel; 5 and 8
// shown do the same for the sixth and ninth, while 3 shown gives the fourth, which does not. With
// 5 shown, a house count of 4 is still under the quota of 5, but a count of 5 is not. A single
// house click, no server ads or a quota of 0 each turn the third ad away too.
INSTANTIATE_TEST_SUITE_P(Counters, ChannelRule,
                         ::testing::Values(RuleCase{"FirstAd", true, 0, 0, 0, 5, false},
                                           RuleCase{"SecondAd", true, 1, 0, 0, 5, false},
                                           RuleCase{"ThirdAd", true, 2, 0, 0, 5, true},
                                           RuleCase{"FourthAd", true, 3, 0, 1, 5, false},
                                           RuleCase{"SixthAd", true, 5, 0, 1, 5, true},
                                           RuleCase{"NinthAd", true, 8, 0, 2, 5, true},
                                           RuleCase{"ThirdAdAfterAHouseClick", true, 2, 1, 0, 5, false},
                                           RuleCase{"QuotaUsedUp", true, 5, 0, 5, 5, false},
                                           RuleCase{"LastOfTheQuota", true, 5, 0, 4, 5, true},
                                           RuleCase{"NoServerAds", false, 2, 0, 0, 5, false},
                                           RuleCase{"NoQuotaFromTheServer", true, 2, 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- the front with both channels ----

class TestHouseChannel : public QFX::Ads::HouseAdsChannel {
public:
    bool fromServer = false;
    bool defaults = false;
    int quota = 0;
    int interShows = 0;
    int rewardShows = 0;
    // Callbacks of the interstitials this channel accepted. They are kept without being called, so
    // an accepted house ad stays open for the whole test.
    std::vector<std::function<void(bool)>> pending;

    bool HasAdsFromServer() const override { return fromServer; }
    bool IsDefaultAssetsAble() const override { return defaults; }
    int AdCount() const override { return quota; }
    // A refusal calls the callback with false before returning false. The quota is not looked at
    // here, so a house ad can still be shown after the quota is used up, which the fallback case
    // below relies on.
    bool ShowInterstitial(std::function<void(bool)> onShowAdFinished) override {
        if (!fromServer && !defaults) {
            onShowAdFinished(false);
            return false;
        }
        ++interShows;
        pending.push_back(std::move(onShowAdFinished));
        return true;
    }
    // The reward callback is dropped, so this channel never grants a reward. Only a refusal calls
    // onClosed; an accepted show just counts.
    bool ShowRewardVideo(std::function<void()>, std::function<void()> onClosed) override {
        if (!fromServer && !defaults) {
            onClosed();
            return false;
        }
        ++rewardShows;
        return true;
    }
};

struct RouteCase {
    const char* label;
    int shown, shownHouse, clicked; // counters before the show
    bool admobLoaded;
    bool houseFromServer, houseDefaults;
    int quota;
    const char* channel; // "admob", "house" or "none"
    // Counters expected in the store after the show. When no channel has an ad they must equal the
    // ones before it.
    int shownAfter, shownHouseAfter;
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.label;
}

// AdsFixture already is a GoogleTest fixture, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second ::testing::Test base.
class Route : public AdsFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Route, InterstitialGoesToTheChosenChannelAndCountsIt) {
    const RouteCase& c = GetParam();
    SetCounters(c.shown, c.shownHouse, c.clicked);
    // A held load is never answered, which leaves the network without an ad. It has to be set
    // before the front starts, because a load made with the flag off is answered straight away.
    sdk->holdLoads = !c.admobLoaded;
    TestHouseChannel house;
    house.fromServer = c.houseFromServer;
    house.defaults = c.houseDefaults;
    house.quota = c.quota;
    StartLoaded();
    Front()->SetHouseChannel(&house);

    std::vector<bool> answers;
    Front()->ShowInterstitial([&](bool v) { answers.push_back(v); });
    h->Step(2);
    // The channel is read from what really happened: lastShown is set only by a network ad that
    // accepted Show, and interShows only by an accepted house ad.
    const std::string channel = sdk->lastShown ? "admob" : house.interShows ? "house" : "none";
    EXPECT_EQ(channel, c.channel);
    // With no ad anywhere the caller still gets exactly one answer, false, and the gap does not
    // start, so a failed show does not delay the next one.
    if (channel == "none") {
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(Front()->nextTimeInter, 0);
    } else {
        // The gap counts from the show and not from the close, since nothing has closed the ad
        // here. The tolerance covers the frames stepped since the show.
        EXPECT_NEAR(Front()->nextTimeInter, Engine::Time::TimeSinceStart() + Front()->inter_interval, 0.1);
    }
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    EXPECT_EQ(store.GetInt(AdsManager::ShowAdCountKey), c.shownAfter);
    EXPECT_EQ(store.GetInt(AdsManager::ShowVexaAdCountKey), c.shownHouseAfter);
    EXPECT_EQ(store.GetInt(AdsManager::ClickVexaAdCountKey), c.clicked); // never written by the front
    // The house channel is a local of this test, so the front must let go of its pointer before
    // the object goes out of scope.
    Front()->SetHouseChannel(nullptr);
}

// In the two fallback cases the rule alone would pick the network, which has nothing loaded, so
// the house channel steps in and both counters rise: 0 and 0 become 1 and 1, and 5 and 5 become 6
// and 6 although the quota is 5.
INSTANTIATE_TEST_SUITE_P(
    Channels, Route,
    ::testing::Values(
        RouteCase{"FreshCountersGoToTheNetwork", 0, 0, 0, true, true, false, 5, "admob", 1, 0},
        RouteCase{"ThirdAdIsAHouseAd", 2, 0, 0, true, true, false, 5, "house", 3, 1},
        RouteCase{"ThirdAdAfterAHouseClickGoesToTheNetwork", 2, 0, 1, true, true, false, 5, "admob", 3, 0},
        RouteCase{"NetworkEmptyFallsBackToHouseDefaults", 0, 0, 0, false, false, true, 0, "house", 1, 1},
        RouteCase{"QuotaUsedUpFallbackStillCountsAsHouse", 5, 5, 0, false, true, false, 5, "house", 6, 6},
        RouteCase{"NothingAnywhere", 4, 1, 0, false, false, false, 0, "none", 4, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the gap ----

using Gap = AdsFixture;

TEST_F(Gap, WaitsOnTheGameClockWhichStandsStillAtTimeScaleZero) {
    StartLoaded();
    const float gap = Front()->inter_interval;
    // The wait of gap - 1 further down needs to be a positive time.
    ASSERT_GT(gap, 1);
    ASSERT_TRUE(Front()->HasInters());
    Front()->ShowInterstitial([](bool) {});
    h->Step(2);
    sdk->lastShown->Close();
    h->Step(3); // the close sets the time scale back to 1 and loads the next interstitial
    ASSERT_TRUE(Admob()->HasInter());
    EXPECT_FALSE(Front()->HasInters());
    EXPECT_TRUE(Front()->HasRewardVideo()); // rewarded videos ignore the gap

    Engine::Time::SetTimeScale(0);
    h->Seconds(gap * 3);
    EXPECT_FALSE(Front()->HasInters()) << "the gap ran on real time";
    std::vector<bool> answers;
    Front()->ShowInterstitial([&](bool v) { answers.push_back(v); });
    // A show inside the gap is answered during the call itself; no frame runs between the two
    // lines.
    EXPECT_EQ(answers, std::vector<bool>{false});

    Engine::Time::SetTimeScale(1);
    // Together with the few frames since the show, gap - 1 still falls short of the gap. The next
    // 1.5 s carry the clock at least half a second past it.
    h->Seconds(gap - 1);
    EXPECT_FALSE(Front()->HasInters());
    h->Seconds(1.5f);
    EXPECT_TRUE(Front()->HasInters());
}

TEST_F(Gap, ARewardedVideoHoldsBackTheNextInterstitialForItsOwnInterval) {
    StartLoaded();
    // Set before the show, which is when the interval is applied; 10.5 s of waiting then outlasts
    // it. Both callbacks are passed empty, and the front has to cope with that.
    Front()->rv_interval = 10;
    Front()->ShowRewardVideo({}, {});
    h->Step(2);
    sdk->lastShown->Close();
    h->Step(3);
    EXPECT_FALSE(Front()->HasInters());
    h->Seconds(10.5f);
    EXPECT_TRUE(Front()->HasInters());
}

} // namespace
