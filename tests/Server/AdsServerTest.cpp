// The real borrik-ads-server on port 0 with a temporary data folder: ads, no fill, configured errors
// and latency, the tagging every request must carry, the creatives and nothing else from disk, the
// events it keeps in SQLite, its own CA made once, and 127.0.0.1 as its only address.

#include "AdsServerProcess.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Web/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace AdsServerTest;
using nlohmann::json;

namespace {

// Read once, before the tests run. It is both the base for changed configs and what TearDown posts
// to undo them. ReadText gives an empty text for a file it cannot open, and parsing that in
// ConfigWith would throw.
const std::string ShippedConfig = ReadText(std::string(BORRIK_SOURCE_DIR) + "/Server/config.json");

// The default carries both tags a request needs. Tests of refusals pass their own tagging, where
// an empty text leaves both out. Nothing is URL-encoded here, so the arguments have to fit a query
// as they are.
std::string AdPath(const std::string& unit, const std::string& format,
                   const std::string& tagging = "&child_directed=1&npa=1") {
    return "/adnet/v1/ad?unit=" + unit + "&format=" + format + tagging;
}

// The shipped config with one format's settings replaced.
std::string ConfigWith(const std::string& format, const json& settings, std::uint64_t seed = 1) {
    // The format's whole object is replaced, not merged: passing only fill_rate drops the other
    // settings the shipped file has for that format. The other formats keep theirs.
    json c = json::parse(ShippedConfig);
    c["formats"][format] = settings;
    c["seed"] = seed;
    return c.dump();
}

// The tests of this suite share one server process, as starting one means waiting for its port
// file. What they share is therefore the server's state: its config, its random sequence and its
// stored events. Only the config is put back after each test.
class AdsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new fs::path(MakeTempDir());
        server = new Process(*root / "data", *root / "logs");
        ASSERT_TRUE(server->WaitListening()) << server->Stderr();
    }
    // The server goes first, since its destructor stops the process, which works in the folder
    // that is removed next.
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        fs::remove_all(*root);
        delete root;
    }
    // Runs after failed tests too, so an error, latency or fill rate set by one test does not
    // reach the next.
    void TearDown() override { PostConfig(ShippedConfig); }

    // Each call makes a new client, and with it a new connection checked against the server's CA.
    // The result is false when no HTTP answer came at all, so callers test it before they read the
    // status.
    static httplib::Result Get(const std::string& path) { return server->Client()->Get(path.c_str()); }
    static httplib::Result Post(const std::string& path, const std::string& body) {
        return server->Client()->Post(path.c_str(), body, "application/json");
    }
    // An ASSERT leaves only this function: a refused config marks the test as failed, but the
    // calling test goes on.
    static void PostConfig(const std::string& config) {
        auto r = Post("/adnet/v1/admin/config", config);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 204) << r->body;
    }
    // Gives the id of a freshly served ad, or an empty text when no ad came, which the caller has
    // to check before using it.
    static std::string ServeAd(const std::string& unit, const std::string& format) {
        auto r = Get(AdPath(unit, format));
        EXPECT_TRUE(r);
        if (!r || r->status != 200)
            return {};
        return json::parse(r->body)["ad_id"].get<std::string>();
    }

    static fs::path* root;
    static Process* server;
};
fs::path* AdsServerTest::root = nullptr;
Process* AdsServerTest::server = nullptr;

// Asks for one ad per format, checks its fields, then fetches the creative from the address in the
// answer, so that the announced kind is compared with the bytes really served.
TEST_F(AdsServerTest, FillGivesEachFormatItsCreativeAndTheCreativeIsServed) {
    struct Case {
        std::string unit, format, kind;
        int width, height;
        bool reward;
    };
    const std::vector<Case> cases = {
        {"borrik-banner-1", "banner", "image", 1280, 200, false},
        {"borrik-inter-1", "interstitial", "", 0, 0, false}, // an image or the video
        {"borrik-rewarded-1", "rewarded", "video", 1280, 720, true},
        {"borrik-appopen-1", "app_open", "image", 1920, 1080, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        auto r = Get(AdPath(c.unit, c.format));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        json ad = json::parse(r->body);
        EXPECT_TRUE(ad["ad_id"].get<std::string>().starts_with("a-"));
        EXPECT_EQ(ad["format"], c.format);
        EXPECT_EQ(ad["unit"], c.unit);
        EXPECT_FALSE(ad["headline"].get<std::string>().empty());
        EXPECT_GT(ad["value_micros"].get<long>(), 0);
        EXPECT_EQ(ad.contains("reward"), c.reward);
        if (c.reward) {
            EXPECT_EQ(ad["reward"]["type"], "coins");
            EXPECT_EQ(ad["reward"]["amount"], 10);
        }
        const json& creative = ad["creative"];
        const std::string kind = creative["kind"];
        if (!c.kind.empty()) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(creative["width"], c.width);
            EXPECT_EQ(creative["height"], c.height);
        }
        EXPECT_EQ(creative.contains("duration"), kind == "video");
        if (kind == "video") {
            EXPECT_GT(creative["duration"].get<double>(), 0.0);
        }

        const std::string url = creative["url"];
        ASSERT_TRUE(url.starts_with(server->BaseUrl() + "/adnet/v1/creatives/")) << url;
        // Get takes a path, so the scheme, host and port are cut off the front; the assertion
        // above makes sure they are there.
        auto file = Get(url.substr(server->BaseUrl().size()));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->status, 200);
        if (kind == "image") {
            EXPECT_EQ(file->get_header_value("Content-Type"), "image/png");
            // A PNG file starts with the byte 0x89 and the letters PNG. An MP4 file starts with a
            // four-byte box size, so its type, ftyp, stands at offset 4.
            EXPECT_EQ(file->body.substr(0, 4), "\x89PNG");
        } else {
            EXPECT_EQ(file->get_header_value("Content-Type"), "video/mp4");
            EXPECT_EQ(file->body.substr(4, 4), "ftyp");
        }
    }
}

// Uses the engine's own web requests instead of httplib. They are stepped with the harness, at
// most 20 frames, so a request that does not finish fails the test and does not hang it.
TEST_F(AdsServerTest, TheAppsWebRequestsGetAnAdOverVerifiedHttps) {
    Engine::Testing::Harness h;
    auto r = Engine::Web::WebRequest::Get(server->BaseUrl() + AdPath("borrik-banner-1", "banner"));
    r->SetCaFile(server->CaFile());
    r->Send();
    for (int i = 0; i < 20 && !r->IsDone(); ++i)
        h.Step();
    ASSERT_TRUE(r->IsDone());
    ASSERT_EQ(r->Response().result, Engine::Web::WebResult::Ok) << r->Response().error;
    EXPECT_EQ(json::parse(r->Response().BodyText())["format"], "banner");

    // The same address without SetCaFile. The server's CA is one it made for itself, so the
    // certificate cannot be verified and the request has to end in a TLS error, not in an ad.
    auto untrusted = Engine::Web::WebRequest::Get(server->BaseUrl() + AdPath("borrik-banner-1", "banner"));
    untrusted->Send(); // without the server's CA
    for (int i = 0; i < 20 && !untrusted->IsDone(); ++i)
        h.Step();
    EXPECT_EQ(untrusted->Response().result, Engine::Web::WebResult::Tls);
}

// First the fixed case, where a rate of 0 gives 204 with an empty body each time, then the random
// one, where the same seed must give the same row of answers.
TEST_F(AdsServerTest, FillRateZeroAnswersNoFillAndASeedReplaysTheSameFills) {
    PostConfig(ConfigWith("interstitial", {{"fill_rate", 0}}));
    for (int i = 0; i < 5; ++i) {
        auto r = Get(AdPath("borrik-inter-1", "interstitial"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 204);
        EXPECT_TRUE(r->body.empty());
    }

    // Writes 24 answers as text: F for an ad, - for no fill, ? for anything else. The config is
    // posted on each call although it is the same, since the row repeats only from a fresh seed
    // and with no other ad request in between.
    auto fills = [] {
        PostConfig(ConfigWith("interstitial", {{"fill_rate", 0.5}}, 42)); // posting reseeds
        std::string seen;
        for (int i = 0; i < 24; ++i) {
            auto r = Get(AdPath("borrik-inter-1", "interstitial"));
            seen += r && r->status == 200 ? 'F' : (r && r->status == 204 ? '-' : '?');
        }
        return seen;
    };
    const std::string first = fills();
    EXPECT_EQ(fills(), first);
    // Both letters must occur, or the comparison above would also hold for a server that ignored
    // the rate and answered alike each time.
    EXPECT_NE(first.find('F'), std::string::npos) << first;
    EXPECT_NE(first.find('-'), std::string::npos) << first;
    EXPECT_EQ(first.find('?'), std::string::npos) << first;
}

TEST_F(AdsServerTest, ConfiguredErrorAnswersEveryRequestOfItsFormatUntilTheConfigChanges) {
    PostConfig(
        ConfigWith("rewarded", {{"error", {{"status", 503}, {"code", 3}, {"message", "no ads today"}}}}));
    // Asked three times to show that the error stays and is not used up by the first answer. The
    // configured status becomes the HTTP status, while the body holds only code and message.
    for (int i = 0; i < 3; ++i) {
        auto r = Get(AdPath("borrik-rewarded-1", "rewarded"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 503);
        EXPECT_EQ(json::parse(r->body), json({{"code", 3}, {"message", "no ads today"}}));
    }
    auto other = Get(AdPath("borrik-banner-1", "banner"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200); // other formats are untouched

    PostConfig(ShippedConfig);
    auto recovered = Get(AdPath("borrik-rewarded-1", "rewarded"));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->status, 200);
}

TEST_F(AdsServerTest, LatencyHoldsTheAnswerPastAClientsTimeout) {
    Engine::Testing::Harness h;
    // Sends one banner request with the given limit in seconds and steps the harness until it ends
    // or 20 frames have passed, then gives its result.
    auto ask = [&](double timeout) {
        auto r = Engine::Web::WebRequest::Get(server->BaseUrl() + AdPath("borrik-banner-1", "banner"));
        r->SetCaFile(server->CaFile());
        r->SetTimeout(timeout);
        r->Send();
        for (int i = 0; i < 20 && !r->IsDone(); ++i)
            h.Step();
        return r->Response().result;
    };
    // The answer is held for 3 s against a limit of 0.3 s, so the timeout comes first by a wide
    // margin.
    PostConfig(ConfigWith("banner", {{"latency_ms", 3000}}));
    EXPECT_EQ(ask(0.3), Engine::Web::WebResult::Timeout);
    PostConfig(ShippedConfig);
    // Without the latency the answer comes; the wait is generous, since a loaded machine (two
    // cores under the sanitizers) can take more than 0.3 s over a TLS handshake.
    EXPECT_EQ(ask(10), Engine::Web::WebResult::Ok);
}

// Both tags must be present with the value 1 exactly: 0 and the word true are refused like a
// missing tag. The last case pairs a known unit with a known format that is not its own. Each
// refusal is a 400 with code 1 and a message.
TEST_F(AdsServerTest, RequestsWithoutChildAndNonPersonalisedTagsOrWithUnknownNamesAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no tags", AdPath("borrik-banner-1", "banner", "")},
        {"child_directed missing", AdPath("borrik-banner-1", "banner", "&npa=1")},
        {"child_directed=0", AdPath("borrik-banner-1", "banner", "&child_directed=0&npa=1")},
        {"child_directed=true", AdPath("borrik-banner-1", "banner", "&child_directed=true&npa=1")},
        {"npa missing", AdPath("borrik-banner-1", "banner", "&child_directed=1")},
        {"npa=0", AdPath("borrik-banner-1", "banner", "&child_directed=1&npa=0")},
        {"unknown unit", AdPath("borrik-banner-9", "banner")},
        {"unknown format", AdPath("borrik-banner-1", "native")},
        {"unit of another format", AdPath("borrik-banner-1", "interstitial")},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        auto r = Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        json body = json::parse(r->body, nullptr, false);
        EXPECT_EQ(body.value("code", -1), 1) << r->body;
        EXPECT_FALSE(body.value("message", std::string()).empty());
    }
}

// Tries ways out of the creatives folder: plain dots, dots and slashes in percent encoding (%2e
// and %2F), an encoded zero byte before another ending, and a name that differs only in case. Each
// must be 404, with no key text in the body.
TEST_F(AdsServerTest, OnlyListedCreativesAreServedAndNoPathReachesTheDisk) {
    for (const std::string name :
         {"../ca.key", "..%2Fca.key", "%2e%2e%2fca.key", "..%2F..%2Fdata%2Fca.key", "creatives.json",
          "make-creatives", "ca.pem", ".", "banner.png%00.txt", "BANNER.PNG"}) {
        SCOPED_TRACE(name);
        auto r = Get("/adnet/v1/creatives/" + name);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
        EXPECT_EQ(r->body.find("PRIVATE KEY"), std::string::npos);
    }
    // Shows that the route itself works; with a wrong prefix all the names above would give 404 as
    // well.
    auto listed = Get("/adnet/v1/creatives/banner.png");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->status, 200);
}

// Posts three good events for one served ad and several bad ones, then reads the database file
// directly, to see what was stored and not only what was answered.
TEST_F(AdsServerTest, EventsForServedAdsAreKeptInSqliteWithTheirTime) {
    const std::string adId = ServeAd("borrik-inter-1", "interstitial");
    ASSERT_FALSE(adId.empty());
    for (const char* event : {"impression", "click", "paid"}) {
        auto r = Post("/adnet/v1/events", json({{"ad_id", adId}, {"event", event}}).dump());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 204) << event << ": " << r->body;
    }
    // Each body fails for one reason. The case with an unknown event uses the real ad id, so a row
    // stored for it would show in the query below.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"not JSON", "{\"ad_id\": "},
        {"not an object", "[1, 2]"},
        {"no ad_id", R"({"event": "click"})"},
        {"ad_id not text", R"({"ad_id": 7, "event": "click"})"},
        {"unknown event", json({{"ad_id", adId}, {"event", "install"}}).dump()},
        {"ad never served", R"({"ad_id": "a-999999", "event": "click"})"},
        {"SQL in the id", R"({"ad_id": "a-1'; DROP TABLE events; --", "event": "click"})"},
    };
    for (const auto& [name, body] : bad) {
        SCOPED_TRACE(name);
        auto r = Post("/adnet/v1/events", body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << r->body;
    }

    sqlite3* db = nullptr;
    // Opened read-only, because the server is still running and keeps using this file.
    ASSERT_EQ(sqlite3_open_v2((server->DataDir() / "ads.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT event, time FROM events WHERE ad_id = ? ORDER BY id", -1, &st,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, adId.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> events;
    // The text SQLite returns is valid only until the next step, so both columns are copied into
    // strings at once. Ordering by id gives the events back in the order they were posted.
    while (sqlite3_step(st) == SQLITE_ROW) {
        events.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        std::string time = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // Only the length is compared: a date and time with milliseconds and a final Z has 24
        // characters.
        EXPECT_EQ(time.size(), std::string("2026-12-25T03:49:38.314Z").size()) << time;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(events, (std::vector<std::string>{"impression", "click", "paid"}));
}

// The first text of each case must occur in the error message, so a refusal has to name the
// setting at fault. Covered are values out of range, a status that is no error, unknown formats
// and kinds, a misspelt key and broken JSON.
TEST_F(AdsServerTest, BadPostedConfigIsRefusedAndTheOldOneKept) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fill_rate", ConfigWith("banner", {{"fill_rate", 1.5}})},
        {"latency_ms", ConfigWith("banner", {{"latency_ms", -1}})},
        {"error.status", ConfigWith("banner", {{"error", {{"status", 200}}}})},
        {"formats.native", R"({"formats": {"native": {}}})"},
        {"units.x", R"({"units": {"x": "poster"}})"},
        {"fillrate", ConfigWith("banner", {{"fillrate", 0}})},
        {"JSON", "{"},
    };
    for (const auto& [field, config] : cases) {
        SCOPED_TRACE(field);
        auto r = Post("/adnet/v1/admin/config", config);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_NE(json::parse(r->body).value("message", std::string()).find(field), std::string::npos)
            << r->body;
    }
    auto still = Get(AdPath("borrik-banner-1", "banner"));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 200);
}

TEST_F(AdsServerTest, ListensOn127001Only) {
    // Another address of the loopback range reaches every socket bound to all addresses.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(server->Port()));
    inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
    int rc = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Kept right after connect, because the close that follows may change errno.
    int error = errno;
    ::close(s);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(error, ECONNREFUSED);

    // A new socket is taken for the second try. Its success shows that the port was right and that
    // the first refusal came from the address alone.
    s = ::socket(AF_INET, SOCK_STREAM, 0);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(s);
}

// Keeps only the nine permission bits. For a missing file the zeroed struct gives 0, which does
// not match 0600 either.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// Starts three servers on one data folder: one that makes the CA, one that must reuse it after the
// first has stopped, and one that must give up because the second still runs. Each has its own log
// folder, since starting a process empties its output files.
TEST(AdsServerStart, MakesItsCaOnceKeepsKeysPrivateAndReusesItOnTheNextStart) {
    fs::path root = MakeTempDir();
    const fs::path data = root / "data";
    std::string ca, caKey;
    {
        Process first(data, root / "logs1");
        ASSERT_TRUE(first.WaitListening()) << first.Stderr();
        EXPECT_NE(first.Stdout().find("borrik-ads-server: listening on https://127.0.0.1:" +
                                      std::to_string(first.Port()) + "\n"),
                  std::string::npos)
            << first.Stdout();
        EXPECT_NE(first.Stdout().find("made a new CA"), std::string::npos);
        ca = ReadText(data / "ca.pem");
        caKey = ReadText(data / "ca.key");
        EXPECT_EQ(ModeOf(data / "ca.key"), 0600u);
        EXPECT_EQ(ModeOf(data / "server.key"), 0600u);
        EXPECT_EQ(first.Stop(), 0);
        // This matters to the next start: WaitListening takes the first port file it finds, so a
        // leftover one would give the second server's client the old port.
        EXPECT_FALSE(fs::exists(data / "port")); // a stopped server leaves no port behind
    }
    Process second(data, root / "logs2");
    ASSERT_TRUE(second.WaitListening()) << second.Stderr();
    EXPECT_EQ(second.Stdout().find("made a new CA"), std::string::npos);
    // Both files are compared byte for byte, so a CA made again without saying so would also be
    // noticed.
    EXPECT_EQ(ReadText(data / "ca.pem"), ca);
    EXPECT_EQ(ReadText(data / "ca.key"), caKey);
    auto r =
        second.Client()->Get(AdPath("borrik-banner-1", "banner").c_str()); // verified with the old ca.pem
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);

    Process third(data, root / "logs3"); // the same data folder while the second runs
    // WaitExit is used and not WaitListening, because the port file of the running second server
    // lies in the same folder and would look like a successful start.
    EXPECT_EQ(third.WaitExit(), 1);
    EXPECT_NE(third.Stderr().find("already runs"), std::string::npos) << third.Stderr();
    EXPECT_EQ(second.Stop(), 0);
    fs::remove_all(root);
}

// The first server fills the folder and is stopped at the end of its block. Its certificate and
// key are then swapped for a pair from another CA, while ca.pem and ca.key stay as they were.
TEST(AdsServerStart, ServerCertificateNotSignedByItsCaIsMadeAgain) {
    fs::path root = MakeTempDir();
    const fs::path data = root / "data";
    {
        Process first(data, root / "logs1");
        ASSERT_TRUE(first.WaitListening()) << first.Stderr();
    }
    // A certificate for 127.0.0.1 from another CA, as if the data folder had been mixed up.
    const std::string web = std::string(BORRIK_SOURCE_DIR) + "/tests/data/web/";
    fs::copy_file(web + "untrusted.pem", data / "server.pem", fs::copy_options::overwrite_existing);
    fs::copy_file(web + "untrusted.key", data / "server.key", fs::copy_options::overwrite_existing);
    Process second(data, root / "logs2");
    ASSERT_TRUE(second.WaitListening()) << second.Stderr();
    // The client trusts only the folder's ca.pem, so an answer proves that the swapped certificate
    // was replaced by one signed with that CA.
    auto r = second.Client()->Get(AdPath("borrik-banner-1", "banner").c_str());
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(ModeOf(data / "server.key"), 0600u);
    fs::remove_all(root);
}

TEST(AdsServerStart, BadConfigOrDamagedCaStopsTheStartSayingWhat) {
    // A port another program listens on.
    int busy = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(busy, 1), 0);
    ASSERT_EQ(::getsockname(busy, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const int busyPort = ntohs(a.sin_port);
    // prepare puts files into a fresh folder before the start, options go to the server, and
    // message is the part its error output must contain.
    struct Case {
        const char* name;
        std::function<void(const fs::path& root)> prepare;
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"config with a bad field",
         [](const fs::path& root) {
             // The temporary stream is closed at the end of the statement, so the file is complete
             // before the server reads it.
             std::ofstream(root / "bad.json") << R"({"formats": {"banner": {"fill_rate": "all"}}})";
         },
         {"--config", "bad.json"},
         "formats.banner.fill_rate"},
        {"missing config", [](const fs::path&) {}, {"--config", "none.json"}, "none.json"},
        {"damaged CA key",
         [](const fs::path& root) {
             // No server has run in this folder yet, so the data folder has to be made first.
             fs::create_directories(root / "data");
             std::ofstream(root / "data" / "ca.pem") << "not a certificate";
             std::ofstream(root / "data" / "ca.key") << "not a key";
         },
         {},
         "ca.key"},
        {"CA without its key",
         [](const fs::path& root) {
             fs::create_directories(root / "data");
             // A real certificate, unlike the case before, so that the missing key is the only
             // thing to complain about.
             fs::copy_file(std::string(BORRIK_SOURCE_DIR) + "/tests/data/web/test-ca.pem",
                           root / "data" / "ca.pem");
         },
         {},
         "ca.key is missing"},
        {"port out of range", [](const fs::path&) {}, {"--port", "70000"}, "--port needs a port number"},
        {"port in use",
         [](const fs::path&) {},
         {"--port", std::to_string(busyPort)},
         "cannot listen on 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path root = MakeTempDir();
        c.prepare(root);
        std::vector<std::string> options;
        // File names ending in .json are placed in this case's folder, which is not known when the
        // table is written; bad.json becomes root/bad.json. Other options pass unchanged.
        for (const auto& o : c.options)
            options.push_back(o.ends_with(".json") ? (root / o).string() : o);
        // Process puts these options after its own --port 0, so the cases with a port depend on
        // the later value being the one that counts.
        Process p(root / "data", root / "logs", options);
        EXPECT_NE(p.WaitExit(), 0);
        EXPECT_NE(p.Stderr().find(c.message), std::string::npos) << p.Stderr();
        // The port file announces a listening server, so a start that failed must not have written
        // one.
        EXPECT_FALSE(fs::exists(root / "data" / "port"));
        fs::remove_all(root);
    }
    ::close(busy);
}

} // namespace
