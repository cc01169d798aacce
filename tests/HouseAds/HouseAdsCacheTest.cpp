// The house-ads cache and downloads: the default ad an earlier run left (all five parts or none,
// files that do not decode deleted), the random pick among complete ads on the seeded source, video
// downloads that fail in every way a server can fail without touching the cached file, and the
// retry schedule with its wait for the network.

#include "../Server/AdsServerProcess.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Testing/Harness.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"

#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <thread>

using QFX::Ads::AdAsset;
using QFX::Ads::ConstValue;
using QFX::Ads::VexaAdsManager;
using QFX::Common::FileLib;

namespace {

const std::string HouseDir = std::string(BORRIK_SOURCE_DIR) + "/Server/house-ads/";
// These bytes are loaded once, before any test runs, and are used three ways: written to the
// cache, sent by FaultyServer and compared with what a download stored. HouseDir has to stay above
// them, because objects at namespace scope are initialised in the order they are defined within a
// file.
const std::string Icon = AdsServerTest::ReadText(HouseDir + "puddle-jump-icon.png");
const std::string Banner = AdsServerTest::ReadText(HouseDir + "puddle-jump-banner.png");
const std::string Video = AdsServerTest::ReadText(HouseDir + "puddle-jump-video.mp4");

// A plain-HTTP server on 127.0.0.1 with an ephemeral port that fails on purpose.
class FaultyServer {
public:
    // Handlers run on the server's threads while the test thread reads the count, hence the
    // atomics.
    std::atomic<int> flakyHits{0};
    std::atomic<int> failuresBeforeSuccess{2};

    // Routes are added first, then the port is bound, and only then does the thread start, so
    // Url() already has the real port when the constructor returns.
    FaultyServer() {
        server.Get("/video.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Video, "video/mp4");
        });
        server.Get("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"code\":500}", "application/json");
        });
        server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>this is no video</html>", "video/mp4");
        });
        // Promises 104857600 bytes. httplib calls the provider again and again with the offset
        // reached and the length still owed: 12 bytes go out first, then blocks of 65536, and
        // std::min trims the last one to 65524 so that the body never exceeds the promised size.
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            const std::size_t size = 100u * 1024 * 1024;
            res.set_content_provider(
                size, "video/mp4", [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string zeros(64 * 1024, '\0');
                    if (offset == 0) // starts like a video, then goes on far past any limit
                        return sink.write(Video.data(), 12);
                    return sink.write(zeros.data(), std::min(length, zeros.size()));
                });
        });
        server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Promises four times the video but sends only its first half, about an eighth of the
            // promise. The second call finds the offset at that half and returns false, which ends
            // the transfer early.
            res.set_content_provider(Video.size() * 4, "video/mp4",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset >= Video.size() / 2)
                                             return false; // the server goes away mid-download
                                         return sink.write(Video.data(), Video.size() / 2);
                                     });
        });
        server.Get("/flaky.png", [this](const httplib::Request&, httplib::Response& res) {
            // The count includes the current request. With the default of 2, hits 1 and 2 get a
            // 503 and hit 3 gets the icon.
            if (++flakyHits <= failuresBeforeSuccess) {
                res.status = 503;
                return;
            }
            res.set_content(Icon, "image/png");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Gives the thread about two seconds at most to start serving, so that neither the first
        // request nor an early stop() comes before the server runs.
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultyServer() {
        // stop() makes listen_after_bind() return, which lets join() finish. Destroying a thread
        // that is still joinable would terminate the program, and the handlers use members of this
        // object.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// Does nothing itself; DownloadAndSaveVideo needs a component to run on, and this is the smallest
// one.
struct Host : Engine::Component {
    std::string_view TypeName() const override { return "Host"; }
};

// A false file flag only skips the write and deletes nothing, so the caller must start from a data
// folder without that file. The two settings keys are deleted first, so for them false really
// means absent.
void WriteDefaultAd(bool icon, bool banner, bool video, bool title, bool url) {
    if (icon)
        FileLib::SaveFileOnDisk(ConstValue::DefaultIconPath, Icon);
    if (banner)
        FileLib::SaveFileOnDisk(ConstValue::DefaultBannerPath, Banner);
    if (video)
        FileLib::SaveFileOnDisk(ConstValue::DefaultVideoClipPath, Video);
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    store.DeleteKey(ConstValue::DefaultTitleKey);
    store.DeleteKey(ConstValue::DefaultUrlGameKey);
    if (title)
        store.SetString(ConstValue::DefaultTitleKey, "Pip's Puddle Jump");
    if (url)
        store.SetString(ConstValue::DefaultUrlGameKey, "https://store.example.org/app/x");
}

// Each failing case leaves out exactly one part, so the logged line must name that very part. A
// new Harness per case keeps one case's log lines from satisfying the next.
TEST(HouseAdsCache, DefaultAdIsUsableOnlyWithAllFiveParts) {
    struct Case {
        const char* label;
        bool icon, banner, video, title, url, able;
        const char* logged;
    };
    for (const Case& c :
         std::vector<Case>{{"all", true, true, true, true, true, true, "Load default asset success"},
                           {"no icon", false, true, true, true, true, false, "fail: Icon"},
                           {"no banner", true, false, true, true, true, false, "fail: Banner"},
                           {"no video", true, true, false, true, true, false, "fail: Video"},
                           {"no title", true, true, true, false, true, false, "fail: Title"},
                           {"no url", true, true, true, true, false, false, "fail: Url install"}}) {
        SCOPED_TRACE(c.label);
        Engine::Testing::Harness h;
        WriteDefaultAd(c.icon, c.banner, c.video, c.title, c.url);
        auto* manager = Engine::GameObject::Create("House")->AddComponent<VexaAdsManager>();
        manager->LoadDefaultAssets();
        EXPECT_EQ(manager->IsDefaultAssetsAble(), c.able);
        EXPECT_TRUE(h.Log().Contains(c.logged));
        auto asset = manager->GetDefaultAssetIfHas();
        EXPECT_EQ(asset != nullptr, c.able);
        if (asset) {
            // Showing the default ad asks for the server's ads again.
            EXPECT_TRUE(h.Log().Contains("Updating user data ..."));
            // The two pictures differ in width, so these checks also show that icon and banner
            // were not swapped.
            EXPECT_EQ(asset->Icon()->width, 192);
            EXPECT_EQ(asset->Banner()->width, 960);
            EXPECT_EQ(asset->FullPathVideoClip(),
                      FileLib::ConvertShortPathToFullPath(ConstValue::DefaultVideoClipPath));
        }
    }
}

TEST(HouseAdsCache, CachedFilesThatDoNotDecodeAreDeletedAndNotUsed) {
    for (const char* broken :
         {ConstValue::DefaultIconPath, ConstValue::DefaultBannerPath, ConstValue::DefaultVideoClipPath}) {
        SCOPED_TRACE(broken);
        Engine::Testing::Harness h;
        WriteDefaultAd(true, true, true, true, true);
        // Written over a complete default ad, so this one file is the only possible cause of the
        // failure. Its first four bytes match the start of a PNG signature and plain text follows:
        // looking at those bytes alone would not expose it, only decoding does.
        FileLib::SaveFileOnDisk(broken, std::string("\x89PNG half a file", 15));
        auto* manager = Engine::GameObject::Create("House")->AddComponent<VexaAdsManager>();
        manager->LoadDefaultAssets();
        EXPECT_FALSE(manager->IsDefaultAssetsAble());
        EXPECT_FALSE(FileLib::CheckFileOnDisk(broken));
    }
}

// Complete ads 0 and 2 and an ad 1 still downloading: the picks over `draws`, by index.
std::vector<int> Picks(std::uint64_t seed, int draws) {
    Engine::Testing::HarnessOptions options;
    // The seed must be in the options before the Harness is built from them.
    options.seed = seed;
    Engine::Testing::Harness h(options);
    auto* manager = Engine::GameObject::Create("House")->AddComponent<VexaAdsManager>();
    auto sprite = FileLib::ConvertBytesToSprite(Icon, "icon");
    auto& list = manager->ListAdAssets();
    list.push_back(std::make_shared<AdAsset>(sprite, sprite, "/v0.mp4", "zero", "https://s/0"));
    // Built from an empty record and without pictures, this ad stays incomplete throughout the
    // draws.
    list.push_back(
        std::make_shared<AdAsset>(QFX::Ads::AdGetData::AdsInfor{}, "temp_video_1.mp4", manager, false));
    list.push_back(std::make_shared<AdAsset>(sprite, sprite, "/v2.mp4", "two", "https://s/2"));
    // No server list is loaded here, so the flag that the list may be used is set by hand.
    manager->SetAdsAssetsAble(true);
    std::vector<int> out;
    for (int i = 0; i < draws; ++i) {
        auto picked = manager->GetAdAsset();
        // Picks are matched by pointer identity. Anything else, null included, becomes -1, which
        // the test rejects.
        out.push_back(picked == list[0] ? 0 : picked == list[2] ? 2 : picked == list[1] ? 1 : -1);
    }
    return out;
}

TEST(HouseAdsCache, PickIsUniformAmongCompleteAdsAndReplaysWithTheSeed) {
    const auto picks = Picks(7, 60);
    std::map<int, int> counts;
    for (int p : picks)
        ++counts[p];
    // count() is used because counts[1] would insert the key it asks about. Two complete ads share
    // 60 draws, about 30 each; the bound of 10 is loose, and the fixed seed gives the same draws
    // on every run.
    EXPECT_EQ(counts.count(1), 0u) << "an incomplete ad is never picked";
    EXPECT_EQ(counts.count(-1), 0u);
    EXPECT_GT(counts[0], 10);
    EXPECT_GT(counts[2], 10);
    // A second Harness with the same seed must give the same sequence, not just the same totals.
    EXPECT_EQ(Picks(7, 60), picks);
}

// The five paths cover an error status, a good status with a body that is no video, a body that is
// too large, a transfer cut short and, as no route matches the last path, httplib's 404.
TEST(HouseAdsCache, FailedVideoDownloadsLeaveTheCachedFileAsItWas) {
    FaultyServer server;
    for (const char* path : {"/500", "/garbage", "/huge", "/cut", "/nothing-here.mp4"}) {
        SCOPED_TRACE(path);
        Engine::Testing::Harness h;
        Platform::NetworkReachability::SetForcedState(true);
        const std::string cached = ConstValue::GetVideoClipShortPath(0);
        // A good video is in place beforehand, so any overwrite, truncation or deletion by the
        // failed download shows up in the comparison below.
        FileLib::SaveFileOnDisk(cached, Video);
        auto* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
        int calls = 0;
        // Starts as true so that the later check passes only if the callback really reported a
        // failure.
        bool ok = true;
        FileLib::DownloadAndSaveVideo(host, server.Url(path), cached, [&](bool success, const std::string&) {
            ++calls;
            ok = success;
        });
        for (int i = 0; i < 200 && calls == 0; ++i)
            h.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(ok);
        EXPECT_EQ(*FileLib::LoadFileOnDisk(cached), Video) << "the old file is untouched";
        EXPECT_FALSE(FileLib::CheckFileOnDisk(cached + ".download")) << "no half file is left";
        EXPECT_TRUE(h.Log().Contains("Error: "));
        // The forced state is set by a static call and not through the Harness, so each test gives
        // it back itself.
        Platform::NetworkReachability::SetForcedState(std::nullopt);
    }
}

TEST(HouseAdsCache, GoodVideoReplacesTheCacheFileWhole) {
    FaultyServer server;
    Engine::Testing::Harness h;
    Platform::NetworkReachability::SetForcedState(true);
    const std::string cached = ConstValue::GetVideoClipShortPath(3);
    FileLib::SaveFileOnDisk(cached, "old");
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    // Empty also means "no answer yet" to the loop below. A failed download stores the word
    // "failed", which ends the wait at once and shows up in the comparison.
    std::string path;
    FileLib::DownloadAndSaveVideo(
        host, server.Url("/video.mp4"), cached,
        [&](bool success, const std::string& full) { path = success ? full : "failed"; });
    for (int i = 0; i < 200 && path.empty(); ++i)
        h.Step();
    EXPECT_EQ(path, FileLib::ConvertShortPathToFullPath(cached));
    EXPECT_EQ(*FileLib::LoadFileOnDisk(cached), Video);
    Platform::NetworkReachability::SetForcedState(std::nullopt);
}

// Counted from the first failure, the checks fall at about 1.5 s (still one hit), 2.5 s (two
// hits), 6.5 s (still two, as the third try is due near 7 s) and 8 s (three hits, the last one
// served).
TEST(HouseAdsCache, FailingDownloadIsRetriedAfterTwoThenFiveSecondsAndWaitsForTheNetwork) {
    FaultyServer server;
    Engine::Testing::Harness h;
    Platform::NetworkReachability::SetForcedState(false);
    auto* dispatcher = Engine::GameObject::Create("House")->AddComponent<VexaAdsManager>();
    AdAsset::DownloadTex icon("icon", server.Url("/flaky.png"), dispatcher, true);
    std::shared_ptr<Engine::Sprite> got;
    icon.OnComplete = [&](std::shared_ptr<Engine::Sprite> s) { got = std::move(s); };
    icon.RequestDownload();
    h.Seconds(1);
    EXPECT_EQ(server.flakyHits, 0) << "offline: it waits for the network";
    EXPECT_TRUE(h.Log().Contains("Request icon: Waiting for internet..."));

    Platform::NetworkReachability::SetForcedState(true);
    h.Step(3);
    EXPECT_EQ(server.flakyHits, 1);
    // The turn counts failures so far; the success further down sets it back to 0.
    EXPECT_EQ(icon.RetryTurn(), 1);
    h.Seconds(1.5f);
    EXPECT_EQ(server.flakyHits, 1) << "the second try waits 2 s";
    h.Seconds(1);
    EXPECT_EQ(server.flakyHits, 2);
    h.Seconds(4);
    EXPECT_EQ(server.flakyHits, 2) << "the third try waits 5 s";
    h.Seconds(1.5f);
    EXPECT_EQ(server.flakyHits, 3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 192);
    EXPECT_TRUE(icon.IsDownloaded());
    EXPECT_EQ(icon.RetryTurn(), 0);
    Platform::NetworkReachability::SetForcedState(std::nullopt);
}

} // namespace
