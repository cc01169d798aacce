// The house-ads API of the real borrik-ads-server: the device record it takes, the ads and quota it
// answers, the access token and body checks, the devices and events it keeps in SQLite, the game
// files it ships and its stand-in for the geolocation lookup.

#include "AdsServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace AdsServerTest;
using nlohmann::json;

namespace {

// Expected values are taken from the catalogue in the source tree rather than written into the
// tests, so a change to the games or the quota needs no edit here. It is parsed during static
// initialisation, where malformed JSON throws before a test can run.
const json HouseData =
    json::parse(ReadText(std::string(BORRIK_SOURCE_DIR) + "/Server/house-ads/house-ads.json"));
// Must stay below HouseData: objects of one source file are initialised in the order they are
// written, and this one reads the other.
const std::string Token = HouseData["access_token"];

// A complete body in which every value is text, even the year and the store id. Tests that need a
// bad or changed record start from this one and alter a single field, so the answer can only be
// due to that field.
json Record(const std::string& deviceId) {
    return {{"device_id", deviceId},     {"email", "player@example.org"},
            {"country_code", "LL"},      {"region_code", "LC"},
            {"year_of_birth", "2020"},   {"gender", "m"},
            {"device_type", "Handheld"}, {"brand", "Unknow"},
            {"manufacturer", "Unknow"},  {"os_system", "Linux 6"},
            {"os_version", "Unknow"},    {"screen_resolution", "1920x1080"},
            {"game_store_id", "0"},      {"fb_token", "push-token-1"},
            {"fb_topic", "Game"}};
}

// One server process and one database serve the whole suite, so what one test stores is there for
// the next. Tests keep apart by using their own device ids; a new test needs an id of its own.
class HouseAdsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new fs::path(MakeTempDir());
        // The data and log directories lie under root, so root has to exist first.
        server = new Process(*root / "data", *root / "logs");
        ASSERT_TRUE(server->WaitListening()) << server->Stderr();
    }
    static void TearDownTestSuite() {
        // The server object goes before the directory tree that holds its database and logs, and
        // root is deleted last because remove_all still reads it.
        delete server;
        server = nullptr;
        fs::remove_all(*root);
        delete root;
    }
    // The token goes into the query string as it is, without escaping. An empty token still sends
    // the parameter, with no value. The result is false when no HTTP answer came, so check it
    // before reading the status.
    static httplib::Result Command(const std::string& command, const std::string& body,
                                   const std::string& token = Token) {
        return server->Client()->Post(("/api/v1/" + command + "/?access_token=" + token).c_str(), body,
                                      "application/json");
    }
    // Rows of one query on the server's database, as text.
    static std::vector<std::vector<std::string>> Rows(const char* sql, const std::string& parameter) {
        sqlite3* db = nullptr;
        std::vector<std::vector<std::string>> rows;
        // Opened read-only, so a look at the tables can neither create the file nor change what
        // the running server keeps in it.
        if (sqlite3_open_v2((server->DataDir() / "ads.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            return rows;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        // SQLite numbers parameters from 1, though the columns below count from 0. Each query
        // passed in needs one placeholder for this value.
        sqlite3_bind_text(s, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // SQLite converts numbers to text here, so a COUNT(*) of two compares as "2". An
                // SQL NULL comes back as a null pointer and is stored as "", which makes it look
                // the same as empty text.
                const unsigned char* t = sqlite3_column_text(s, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(row);
        }
        // The statement must be finalized first: sqlite3_close refuses to close a connection that
        // still has one open.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return rows;
    }

    // Static because gtest builds a new fixture object for each test, while these two must outlive
    // them all.
    static fs::path* root;
    static Process* server;
};
fs::path* HouseAdsServerTest::root = nullptr;
Process* HouseAdsServerTest::server = nullptr;

TEST_F(HouseAdsServerTest, RegisteredDeviceGetsEveryGameWithItsFilesAndTheQuota) {
    auto token = Command("token", Record("dev-ads").dump());
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200) << token->body;
    EXPECT_EQ(json::parse(token->body)["code"], 200);

    auto r = Command("ad-get", Record("dev-ads").dump());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    json answer = json::parse(r->body);
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["ad_count"], HouseData["ad_count"]);
    // This has to stop the test on a mismatch, since the loop uses one index for both arrays. It
    // also fixes the order: ads come in the order of the catalogue's games.
    ASSERT_EQ(answer["data"].size(), HouseData["games"].size());
    for (std::size_t i = 0; i < answer["data"].size(); ++i) {
        SCOPED_TRACE(i);
        const json& ad = answer["data"][i];
        const json& game = HouseData["games"][i];
        // For the ids only the type is checked; the texts below must equal the catalogue's.
        EXPECT_TRUE(ad["id"].is_number_integer());
        EXPECT_TRUE(ad["ad_game_store_id"].is_number_integer());
        for (const char* key : {"title", "short", "website", "install_url"})
            EXPECT_EQ(ad[key], game[key]) << key;
        // What a shipped file must look like: its key in the ad, its content type, and the bytes
        // expected at offset "at". A PNG has its signature at 0, while an MP4 begins with a
        // four-byte box size, so "ftyp" stands at 4.
        struct File {
            const char* key;
            const char* type;
            std::string magic;
            std::size_t at;
        };
        for (const File& f :
             {File{"icon", "image/png", "\x89PNG", 0}, File{"banner", "image/png", "\x89PNG", 0},
              File{"video_url", "video/mp4", "ftyp", 4}}) {
            const std::string url = ad[f.key];
            ASSERT_TRUE(url.starts_with(server->BaseUrl() + "/api/v1/assets/")) << url;
            // The ad carries an absolute URL, but the client is already bound to the server, so
            // the base is cut off and only the path is requested.
            auto file = server->Client()->Get(url.substr(server->BaseUrl().size()).c_str());
            ASSERT_TRUE(file);
            ASSERT_EQ(file->status, 200) << url;
            EXPECT_EQ(file->get_header_value("Content-Type"), f.type);
            EXPECT_EQ(file->body.substr(f.at, f.magic.size()), f.magic) << url;
        }
    }
}

TEST_F(HouseAdsServerTest, WrongOrMissingAccessTokenIsRefusedWithoutAnswering) {
    ASSERT_TRUE(Command("token", Record("dev-token").dump()));
    // Empty, unrelated, one character short and one too long: the last two would pass a comparison
    // that looked only at a common prefix.
    for (const std::string& sent :
         {std::string(), std::string("nope"), Token.substr(0, Token.size() - 1), Token + "x"}) {
        SCOPED_TRACE(sent);
        auto r = Command("ad-get", Record("dev-token").dump(), sent);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401);
        EXPECT_EQ(json::parse(r->body)["code"], 401);
        EXPECT_FALSE(json::parse(r->body).contains("data"));
    }
    // Here the parameter is left out altogether, unlike the empty value in the loop.
    auto none = server->Client()->Post("/api/v1/ad-get/", Record("dev-token").dump(), "application/json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    // The accepted request at the top and the one with the extra "x" both carried the full token
    // in their URL, so logging either URL would show up here.
    EXPECT_EQ(server->Stdout().find(Token), std::string::npos) << "the token reached the server's log";
}

TEST_F(HouseAdsServerTest, BodyThatIsNotTheDeviceRecordIsRefusedWithTheReason) {
    json missing = Record("dev-body");
    missing.erase("fb_token");
    json number = Record("dev-body");
    number["game_store_id"] = 12;
    json empty = Record("");
    json big = Record("dev-body");
    // The record is otherwise valid, so its size is the only ground for refusal.
    big["email"] = std::string(20000, 'a');
    struct Case {
        std::string body, reason;
    };
    // Each reason is a part of the expected message. "[1,2]" parses as JSON but is not an object,
    // so it gets the same reason as text that does not parse.
    for (const Case& c : std::vector<Case>{{"{not json", "JSON object"},
                                           {"[1,2]", "JSON object"},
                                           {missing.dump(), "missing field fb_token"},
                                           {number.dump(), "game_store_id must be text"},
                                           {empty.dump(), "device_id"},
                                           {big.dump(), "larger than"}}) {
        SCOPED_TRACE(c.body.substr(0, 60));
        auto r = Command("token", c.body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_NE(json::parse(r->body)["message"].get<std::string>().find(c.reason), std::string::npos)
            << r->body;
    }
    // A body of megabytes is refused before it is read whole.
    auto huge = Command("token", std::string(3 * 1024 * 1024, ' '));
    ASSERT_TRUE(huge);
    // Only an error status is required here; the body is not parsed.
    EXPECT_GE(huge->status, 400);
    // In this test the id is sent only in bodies that must be refused, so a row would mean a
    // record was stored despite its fault.
    EXPECT_TRUE(Rows("SELECT 1 FROM house_devices WHERE device_id = ?", "dev-body").empty());
}

TEST_F(HouseAdsServerTest, DeviceAndItsImpressionsCountsAndClicksAreKeptInSqlite) {
    auto unregistered = Command("ad-impression", Record("dev-events").dump());
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->status, 400);
    EXPECT_NE(unregistered->body.find("not registered"), std::string::npos);

    ASSERT_EQ(Command("token", Record("dev-events").dump())->status, 200);
    // Repeated and interleaved kinds show that each event is kept as its own row instead of one
    // per kind.
    for (const char* command : {"ad-impression", "ad-count", "ad-impression", "ad-count", "ad-click"}) {
        auto r = Command(command, Record("dev-events").dump());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << command << ": " << r->body;
        EXPECT_EQ(json::parse(r->body)["code"], 200);
    }
    auto device =
        Rows("SELECT country_code, region_code, screen_resolution, fb_token, ad_quota FROM house_devices "
             "WHERE device_id = ?",
             "dev-events");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0], (std::vector<std::string>{"LL", "LC", "1920x1080", "push-token-1",
                                                   std::to_string(HouseData["ad_count"].get<int>())}));
    // The stored kind lacks the "ad-" of the command. Two impressions, not three, also shows that
    // the one sent before registration left no row. ORDER BY makes the order of the groups fixed.
    auto kinds =
        Rows("SELECT kind, COUNT(*) FROM house_events WHERE device_id = ? GROUP BY kind ORDER BY kind",
             "dev-events");
    EXPECT_EQ(kinds,
              (std::vector<std::vector<std::string>>{{"click", "1"}, {"count", "2"}, {"impression", "2"}}));

    // Registering again refreshes the record and keeps the one device.
    json moved = Record("dev-events");
    moved["country_code"] = "ZZ";
    ASSERT_EQ(Command("token", moved.dump())->status, 200);
    auto again = Rows("SELECT country_code FROM house_devices WHERE device_id = ?", "dev-events");
    // A second row would mean the device was inserted again, and "LL" that the new record was
    // ignored.
    EXPECT_EQ(again, (std::vector<std::vector<std::string>>{{"ZZ"}}));
}

TEST_F(HouseAdsServerTest, UnknownCommandsAndAssetsAreNotFound) {
    // Token and record are valid, so the 404 can only be about the command's name.
    auto command = Command("ad-delete", Record("dev-x").dump());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->status, 404);
    // The catalogue holds the access token, so it must not be served as an asset, neither by its
    // plain name nor through a parent step whose slash is encoded as %2F.
    for (const char* path : {"/api/v1/assets/house-ads.json", "/api/v1/assets/..%2Fhouse-ads.json",
                             "/api/v1/assets/nothing.png"}) {
        auto r = server->Client()->Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_F(HouseAdsServerTest, GeolocationStandInAnswersCountryAndRegion) {
    // This lookup takes no access token.
    auto r = server->Client()->Get("/json/");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    json answer = json::parse(r->body);
    EXPECT_EQ(answer["countryCode"], HouseData["geolocation"]["countryCode"]);
    EXPECT_EQ(answer["region"], HouseData["geolocation"]["region"]);
}

} // namespace
