// The house-ads channel against the real borrik-ads-server over verified HTTPS: registration, the
// ad list and every ad's files, the cache files and the next run's default ad, the device and its
// events in the server's database, the every-third rule with the front, the interstitial and the
// rewarded video played with the pointer, and a tap that leaves only through the parental gate.

#include "../Ads/AdsFixture.h"
#include "../Server/AdsServerProcess.h"
#include "Engine/Runtime/Time.h"
#include "Platform/Ads/ParentalGate.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/Format/InterstitialsAdsFormat.h"
#include "QFXLib/NET/Ads/Vexa/Format/VideoRewardAdsFormat.h"
#include "QFXLib/NET/Ads/Vexa/LinkOpener.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"

#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>

using namespace AdsTest;
using QFX::Ads::ConstValue;
using QFX::Ads::VexaAdsManager;
using QFX::Common::FileLib;

namespace {

// Expected titles, addresses, ad count, location and the access token are all taken from here
// instead of being repeated in the tests.
const nlohmann::json HouseData = nlohmann::json::parse(
    AdsServerTest::ReadText(std::string(BORRIK_SOURCE_DIR) + "/Server/house-ads/house-ads.json"));

// Counts of one device's events by kind, read from the server's database.
std::map<std::string, int> EventsOf(const std::filesystem::path& db, const std::string& device) {
    // The query returns a row only for kinds that occurred. A kind without events has no entry, so
    // reading it with [] gives 0 while count() tells that it is absent.
    std::map<std::string, int> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT kind, COUNT(*) FROM house_events WHERE device_id = ? GROUP BY kind", -1, &s,
                       nullptr);
    // Parameters are numbered from 1 but result columns from 0. SQLITE_TRANSIENT makes SQLite take
    // its own copy of the text.
    sqlite3_bind_text(s, 1, device.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

bool DeviceRegistered(const std::filesystem::path& db, const std::string& device) {
    sqlite3* h = nullptr;
    bool found = false;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT 1 FROM house_devices WHERE device_id = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, device.c_str(), -1, SQLITE_TRANSIENT);
    // The first step gives a row if the device is there and SQLITE_DONE if not; the selected value
    // itself is never read.
    found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    sqlite3_close(h);
    return found;
}

// One server process and one database serve the whole suite, while SetUp runs for each test. Rows
// from earlier tests stay in the database, which is why both helpers above ask for a single
// device.
class HouseAdsFlow : public AdsFixture {
protected:
    static void SetUpTestSuite() {
        root = new std::filesystem::path(AdsServerTest::MakeTempDir());
        server = new AdsServerTest::Process(*root / "data", *root / "logs");
        ASSERT_TRUE(server->WaitListening()) << server->Stderr();
    }
    static void TearDownTestSuite() {
        // The server goes first because its data and log folders lie under root, which is removed
        // next.
        delete server;
        std::filesystem::remove_all(*root);
        delete root;
    }
    void SetUp() override {
        AdsFixture::SetUp();
        // Written after the base SetUp and before a test calls StartLoaded. Tests that need
        // another address or certificate file overwrite these values in that same gap.
        Engine::SettingsStore::Instance().SetString("ads_server_url", server->BaseUrl());
        Engine::SettingsStore::Instance().SetString("ads_ca_file", server->CaFile());
    }
    std::filesystem::path Db() const { return server->DataDir() / "ads.db"; }
    VexaAdsManager* House() { return Front()->VexaAdsControl(); }
    // Frames until every server ad is complete (bounded).
    bool WaitAllAds(int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            // The list is fetched anew every frame because it fills while the loop runs. An empty
            // list counts as not ready; otherwise the wait would end before the server had
            // answered.
            auto& list = House()->ListAdAssets();
            bool all = !list.empty();
            for (auto& a : list)
                all = all && a && a->Able();
            if (all)
                return true;
            h->Step();
        }
        return false;
    }
    // Without a display LinkOpener writes to a file instead of opening a browser. An empty result
    // means that no link has been opened.
    std::string OpenedLinks() const {
        return AdsServerTest::ReadText(
            FileLib::ConvertShortPathToFullPath(QFX::Ads::LinkOpener::HeadlessFile));
    }
    // Answers the open parental gate right or wrong through its buttons.
    void AnswerGate(bool right) {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        auto* gate = Platform::Ads::ParentalGate::Current();
        ASSERT_NE(gate, nullptr);
        // There are three answers, numbered 0 to 2. The wrong one is the next in the circle: if 2
        // is correct, 0 is tapped.
        int index = right ? gate->CorrectAnswer() : (gate->CorrectAnswer() + 1) % 3;
        h->TapObject("ParentalGate/Window/Answer" + std::to_string(index));
        h->Step(2);
    }

    static std::filesystem::path* root;
    static AdsServerTest::Process* server;
};
std::filesystem::path* HouseAdsFlow::root = nullptr;
AdsServerTest::Process* HouseAdsFlow::server = nullptr;

TEST_F(HouseAdsFlow, EveryAdIsFetchedAndTheFirstCompleteOneIsCachedAsTheNextDefault) {
    StartLoaded();
    bool updated = false;
    // Subscribed after loading but before the first frame of the wait, so the update has to arrive
    // while WaitAllAds steps.
    House()->UpdateAdsAssets() += Engine::Callback<>([&] { updated = true; });
    ASSERT_TRUE(WaitAllAds()) << server->Stdout();
    EXPECT_TRUE(updated);
    EXPECT_TRUE(House()->HasAdsFromServer());
    EXPECT_EQ(House()->AdCount(), HouseData["ad_count"].get<int>());
    const auto& list = House()->ListAdAssets();
    ASSERT_EQ(list.size(), HouseData["games"].size());
    std::set<std::string> titles, videos;
    // The list keeps the order of the JSON file, and an ad's index also names its cache file:
    // entry 0 must use GetVideoClipShortPath(0).
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->NameGame(), HouseData["games"][i]["title"]);
        EXPECT_EQ(list[i]->UrlGame(), HouseData["games"][i]["install_url"]);
        EXPECT_EQ(list[i]->Icon()->width, 192);
        EXPECT_EQ(list[i]->Banner()->width, 960);
        EXPECT_EQ(list[i]->FullPathVideoClip(), FileLib::ConvertShortPathToFullPath(
                                                    ConstValue::GetVideoClipShortPath(static_cast<int>(i))));
        // Titles and video bytes are collected because the ad that completes first becomes the
        // default, and which one that is depends on the downloads. The checks below therefore ask
        // for membership, not for a fixed ad.
        videos.insert(AdsServerTest::ReadText(list[i]->FullPathVideoClip()));
        titles.insert(list[i]->NameGame());
    }
    // The default ad: one of the server's, its icon and banner as PNG files that decode again, its
    // video a copy of that ad's cache file, its name and address in the settings.
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    EXPECT_TRUE(titles.count(store.GetString(ConstValue::DefaultTitleKey)));
    auto icon = FileLib::LoadFileOnDisk(ConstValue::DefaultIconPath);
    // The pointer is dereferenced on the next line, so a missing file has to end the test here.
    ASSERT_TRUE(icon);
    auto sprite = FileLib::ConvertBytesToSprite(*icon, "icon");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 192);
    EXPECT_TRUE(
        FileLib::ConvertBytesToSprite(*FileLib::LoadFileOnDisk(ConstValue::DefaultBannerPath), "banner"));
    EXPECT_TRUE(videos.count(*FileLib::LoadFileOnDisk(ConstValue::DefaultVideoClipPath)));
    // No download's temporary file is left behind.
    for (auto& entry : std::filesystem::directory_iterator(h->DataDir()))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << entry.path();

    EXPECT_TRUE(DeviceRegistered(Db(), QFX::Ads::VexaAdsNetworking::DeviceId()));
    const auto* record = QFX::Ads::VexaAdsNetworking::CurrentDataPost();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->country_code, HouseData["geolocation"]["countryCode"]);
    EXPECT_EQ(record->region_code, HouseData["geolocation"]["region"]);
    EXPECT_EQ(record->fb_token.size(), 64u) << "the push token of this installation";
}

TEST_F(HouseAdsFlow, ThirdFullScreenAdIsAHouseInterstitialThatClosesOnlyAfterFiveSeconds) {
    StartLoaded();
    ASSERT_TRUE(WaitAllAds());
    // Two ads shown, none of them a house ad and no click: the next is number 3, the first that
    // the every-third rule gives to the house channel.
    SetCounters(2, 0, 0);
    int calls = 0;
    bool shown = false;
    Front()->ShowInterstitial([&](bool ok) {
        ++calls;
        shown = ok;
    });
    auto* view = House()->InterAds();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowAdCountKey), 3);
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowVexaAdCountKey), 1);
    // With the time scale at 0, the five seconds before the ad may be closed have to pass on
    // unscaled time.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << "the game is paused under the ad";

    const std::string close = view->GetGameObject()->Path() + "/CloseButton";
    h->Seconds(1);
    h->TapObject(close);
    h->Step(2);
    EXPECT_TRUE(view->GetGameObject()->ActiveInHierarchy()) << "not closeable before 5 s";
    EXPECT_EQ(calls, 0);

    // Together with the first second this makes about 5.5 s, just past the limit, so the same tap
    // that was ignored before now closes the ad.
    h->Seconds(4.5f);
    h->TapObject(close);
    h->Step(2);
    EXPECT_FALSE(view->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Extra frames give a second, unwanted callback the chance to show itself.
    h->Step(5);
    EXPECT_EQ(calls, 1) << "exactly one callback per show";

    auto events = EventsOf(Db(), QFX::Ads::VexaAdsNetworking::DeviceId());
    EXPECT_EQ(events["impression"], 1);
    EXPECT_EQ(events["count"], 1);
}

// A show goes to the house channel when shown + 1 is divisible by 3, shownHouse is below the quota
// and clicked is 0. "Sixth" passes with 5 + 1 = 6; "quota used up" has the same 6 but fails on the
// quota, and "after a click" reaches 3 but fails on the click.
TEST_F(HouseAdsFlow, EveryThirdAdIsAHouseAdWhileTheQuotaLastsAndNoHouseAdWasClicked) {
    StartLoaded();
    ASSERT_TRUE(WaitAllAds());
    // Read after loading, because the quota comes from the server's answer.
    const int quota = House()->AdCount();
    struct Case {
        const char* label;
        int shown, shownHouse, clicked;
        bool house;
    };
    for (const Case& c : std::vector<Case>{{"first", 0, 0, 0, false},
                                           {"third", 2, 0, 0, true},
                                           {"fourth", 3, 1, 0, false},
                                           {"sixth", 5, 1, 0, true},
                                           {"last of the quota", 5, quota - 1, 0, true},
                                           {"quota used up", 5, quota, 0, false},
                                           {"after a click", 2, 0, 1, false}}) {
        SCOPED_TRACE(c.label);
        SetCounters(c.shown, c.shownHouse, c.clicked);
        // Reset for every case, as the loop shows ads back to back on the same front.
        Front()->nextTimeInter = 0;
        int calls = 0;
        Front()->ShowInterstitial([&](bool) { ++calls; });
        h->Step(3);
        auto* view = House()->InterAds();
        EXPECT_EQ(view->GetGameObject()->ActiveInHierarchy(), c.house);
        // The total rises by one whichever channel shows the ad; the house counter rises only for
        // a house ad.
        EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowAdCountKey), c.shown + 1);
        EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowVexaAdCountKey),
                  c.shownHouse + (c.house ? 1 : 0));
        // Either channel's ad is closed; each show ends in one callback.
        if (c.house) {
            // A house ad ignores its close button for five seconds, so the case waits them out.
            // The network's ad is closed through the fake SDK instead.
            h->Seconds(5.5f);
            h->TapObject(view->GetGameObject()->Path() + "/CloseButton");
        } else {
            ASSERT_TRUE(sdk->lastShown);
            sdk->lastShown->Close();
        }
        h->Step(3);
        EXPECT_EQ(calls, 1);
        h->Step(3); // the ad network loads its next ad
    }
}

TEST_F(HouseAdsFlow, TapOnTheAdLeavesOnlyThroughThePassedGateAndEndsTheEveryThirdRule) {
    StartLoaded();
    ASSERT_TRUE(WaitAllAds());
    SetCounters(2, 0, 0);
    Front()->ShowInterstitial([](bool) {});
    auto* view = House()->InterAds();
    ASSERT_TRUE(view && view->GetGameObject()->ActiveInHierarchy());
    const std::string banner = view->GetGameObject()->Path() + "/BannerArea/Banner";

    // The tap is counted as a click at once, before the gate is answered. That is why the counter
    // stands at 1 even though the wrong answer opens nothing, and at 2 after the second attempt.
    h->TapObject(banner);
    h->Step(2);
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ClickVexaAdCountKey), 1);
    ASSERT_NE(Platform::Ads::ParentalGate::Current(), nullptr) << "a tap shows the gate first";
    EXPECT_EQ(OpenedLinks(), "");
    AnswerGate(false);
    EXPECT_EQ(Platform::Ads::ParentalGate::Current(), nullptr);
    EXPECT_EQ(OpenedLinks(), "") << "a failed gate opens nothing";
    EXPECT_TRUE(view->GetGameObject()->ActiveInHierarchy()) << "the ad stays up";

    // The download button is a second way out and must pass the same gate as the banner.
    h->TapObject(view->GetGameObject()->Path() + "/DownloadButton");
    h->Step(2);
    AnswerGate(true);
    const std::string opened = OpenedLinks();
    EXPECT_NE(opened.find(view->urlGame), std::string::npos) << opened;
    // Checking the very start of the file also shows that the failed attempt wrote nothing ahead
    // of this link.
    EXPECT_TRUE(opened.starts_with("https://store.example.org/app/")) << opened;
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ClickVexaAdCountKey), 2);
    h->Step(2);
    EXPECT_EQ(EventsOf(Db(), QFX::Ads::VexaAdsNetworking::DeviceId())["click"], 2);

    // After a click the sixth ad is no house ad any more.
    h->Seconds(5.5f);
    h->TapObject(view->GetGameObject()->Path() + "/CloseButton");
    h->Step(2);
    // Five shown and one house ad would make the next show a house ad, as the "sixth" case of the
    // previous test proves with no clicks. Here the two clicks alone turn it into a network ad:
    // the house counter stays at 1 and the total goes to 6.
    SetCounters(5, 1, 2);
    Front()->nextTimeInter = 0;
    Front()->ShowInterstitial([](bool) {});
    h->Step(2);
    EXPECT_FALSE(view->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowVexaAdCountKey), 1);
    EXPECT_EQ(Engine::SettingsStore::Instance().GetInt(ConstValue::ShowAdCountKey), 6);
}

TEST_F(HouseAdsFlow, RewardedHouseVideoRewardsOnlyAtTheEndAndCanBeStoppedAfterFiveSeconds) {
    StartLoaded();
    ASSERT_TRUE(WaitAllAds());
    int success = 0, closed = 0;
    // Both counters run on across the two shows of this test, so the later expectations are
    // totals.
    auto show = [&] { return House()->ShowRewardVideo([&] { ++success; }, [&] { ++closed; }); };
    ASSERT_TRUE(show());
    auto* view = House()->VideoRewardAds();
    ASSERT_NE(view, nullptr);
    // Hides the fixture's static root within this test; here it is the path of the view's object.
    // It is used again for the second show, which reuses the same view.
    const std::string root = view->GetGameObject()->Path();
    h->Seconds(1);
    h->TapObject(root + "/CloseArea/CloseButton");
    h->Step(2);
    EXPECT_FALSE(view->stopAdsPopup->GetGameObject()->ActiveInHierarchy()) << "nothing before 5 s";
    // Six seconds in all have now passed, so the close button answers, but with the stop popup
    // instead of closing the ad directly.
    h->Seconds(5);
    h->TapObject(root + "/CloseArea/CloseButton");
    h->Step(2);
    ASSERT_TRUE(view->stopAdsPopup->GetGameObject()->ActiveInHierarchy());
    // The text is compared with itself three seconds later: a countdown still running behind the
    // popup would let the player earn the reward without watching.
    const std::string remaining = view->close_RemainText->text;
    h->Seconds(3);
    EXPECT_EQ(view->close_RemainText->text, remaining) << "the countdown holds behind the popup";
    h->TapObject(root + "/StopPopup/Window/StopButton");
    h->Step(2);
    // Stopping early reports the close but no reward.
    EXPECT_EQ(success, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view->GetGameObject()->ActiveInHierarchy());

    ASSERT_TRUE(show());
    // Long enough for the video to finish. Closing from the Complete state then gives the reward
    // and the close together, so the totals become 1 and 2.
    h->Seconds(31);
    EXPECT_EQ(view->State(), QFX::Ads::Format::RewardVideoState::Complete);
    h->TapObject(root + "/CloseArea/CloseButton");
    h->Step(2);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(HouseAdsFlow, PostsMadeBeforeTheDeviceRecordExistsLeaveOnlyTheNewest) {
    // The device is known to the server already (an earlier run registered it).
    const std::string device = QFX::Ads::VexaAdsNetworking::DeviceId();
    nlohmann::json record = {{"device_id", device}};
    // Every remaining field gets the same filler, since only the device id matters to this test.
    for (const char* key : {"email", "country_code", "region_code", "year_of_birth", "gender", "device_type",
                            "brand", "manufacturer", "os_system", "os_version", "screen_resolution",
                            "game_store_id", "fb_token", "fb_topic"})
        record[key] = "x";
    auto client = server->Client();
    auto registered =
        client->Post(("/api/v1/token/?access_token=" + HouseData["access_token"].get<std::string>()).c_str(),
                     record.dump(), "application/json");
    ASSERT_TRUE(registered);
    ASSERT_EQ(registered->status, 200);

    auto* host = Engine::GameObject::Create("House")->AddComponent<VexaAdsManager>();
    QFX::Ads::VexaAdsNetworking::SetManager(host);
    QFX::Ads::VexaAdsNetworking::Init(host, true, nullptr); // "token", waiting for the record
    // Nothing is sent yet, because the device record is still missing. Each post takes the place
    // of the one waiting: "token" gives way to the impression and that to the count. As the token
    // post is lost too, the registration above had to be made by hand.
    QFX::Ads::VexaAdsNetworking::PostData(ConstValue::AdImpression, nullptr);
    QFX::Ads::VexaAdsNetworking::PostData(ConstValue::AdCount, nullptr);
    for (int i = 0; i < 30; ++i)
        h->Step();
    auto events = EventsOf(Db(), device);
    EXPECT_EQ(events["count"], 1);
    EXPECT_EQ(events.count("impression"), 0u) << "the older posts were dropped";
}

TEST_F(HouseAdsFlow, DefaultAdLeftByAnEarlierRunIsShownBeforeTheServerIsReached) {
    // The earlier run: every ad fetched, the first complete one kept as the default.
    StartLoaded();
    ASSERT_TRUE(WaitAllAds());
    // Kept in memory because the first run's folder and settings end with TearDown. The loop
    // further down writes them into the second run, as if they had been left on disk.
    std::map<std::string, std::string> files;
    for (const char* f :
         {ConstValue::DefaultIconPath, ConstValue::DefaultBannerPath, ConstValue::DefaultVideoClipPath})
        files[f] = *FileLib::LoadFileOnDisk(f);
    const std::string title = Engine::SettingsStore::Instance().GetString(ConstValue::DefaultTitleKey);
    const std::string url = Engine::SettingsStore::Instance().GetString(ConstValue::DefaultUrlGameKey);
    // Fixture steps called by hand to get two runs inside one test; the framework's own TearDown
    // later ends the second run.
    TearDown();

    // This run: the same data folder's files and keys, the server out of reach, no network ad.
    SetUp();
    for (auto& [name, bytes] : files)
        FileLib::SaveFileOnDisk(name, bytes);
    Engine::SettingsStore::Instance().SetString(ConstValue::DefaultTitleKey, title);
    Engine::SettingsStore::Instance().SetString(ConstValue::DefaultUrlGameKey, url);
    // Must follow SetUp, which writes the real server's address, and come before StartLoaded.
    Engine::SettingsStore::Instance().SetString("ads_server_url", "https://127.0.0.1:9");
    // With no network ad to show, the house channel has to step in although this is not set up as
    // a third ad.
    sdk->errors[AdFormat::Interstitial] = AdError{ErrorCode::NoFill, "No fill."};
    StartLoaded();
    h->Step(20); // the registration fails: nothing listens there
    ASSERT_TRUE(House()->IsDefaultAssetsAble());
    EXPECT_FALSE(House()->HasAdsFromServer());
    EXPECT_TRUE(h->Log().Contains("Updating user data fail: "));
    // The refresh has already been logged during start, so only the increase by one can be put
    // down to showing the ad.
    const int asked = h->Log().Count(Engine::LogLevel::Info, "Updating user data ...");
    int calls = 0;
    Front()->ShowInterstitial([&](bool) { ++calls; });
    auto* view = House()->InterAds();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetGameObject()->ActiveInHierarchy()) << "a house ad before the server is reached";
    EXPECT_EQ(view->nameText->text, title);
    EXPECT_EQ(view->urlGame, url);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Info, "Updating user data ..."), asked + 1)
        << "showing the default ad asks the server again";
    // The ad is still open, and the callback belongs to its closing.
    EXPECT_EQ(calls, 0);
}

TEST_F(HouseAdsFlow, UntrustedCertificateFetchesNothingAndShowsNoHouseAd) {
    // The server is up and its address is right; the certificate setting is the only thing
    // changed, so the empty list below can be put down to it.
    Engine::SettingsStore::Instance().SetString("ads_ca_file", "");
    StartLoaded();
    h->Step(30);
    EXPECT_FALSE(House()->IsInforAdsAble());
    EXPECT_FALSE(House()->HasAds());
    EXPECT_TRUE(House()->ListAdAssets().empty());
    int calls = 0;
    // With no ad to show, the call returns false and still runs the callback, once and with false.
    // A caller that waits for the callback is therefore not left hanging.
    EXPECT_FALSE(House()->ShowInterstitial([&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    }));
    EXPECT_EQ(calls, 1);
}

} // namespace
