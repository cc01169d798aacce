// The house-ads wire format: the device record's keys, order and texts, the answer rule, the ad
// list's parsing, the screen ratio, and the access token kept out of every log line.

#include "Engine/Storage/SettingsStore.h"
#include "Engine/Testing/Harness.h"
#include "Platform/Network/NetworkReachability.h"
#include "QFXLib/NET/Ads/Vexa/AdGetData.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsConfig.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using QFX::Ads::AdGetData;
using QFX::Ads::VexaAdsConfig;
using QFX::Ads::VexaAdsNetworking;

namespace {

// An empty component for the networking code to hold: the token test adds it to a game object and
// passes it to SetManager and Init.
struct Host : Engine::Component {
    std::string_view TypeName() const override { return "Host"; }
};

// Screen size, configuration and push token are all set before the record is built, because the
// expected texts come from them: a 1080 by 2400 screen has to read "1080x2400", width first.
TEST(HouseAdsProtocol, DeviceRecordHasEveryKeyInOrderAsTextWithTheScreenWidthFirst) {
    Engine::Testing::Harness h;
    h.GetBackend().SetScreenSize({1080, 2400});
    auto config = std::make_shared<VexaAdsConfig>();
    config->gameStoreIdIos = 9101;
    config->email = "player@borrik.invalid";
    VexaAdsConfig::SetConfig(config);
    VexaAdsNetworking::SetPushToken("push-1");

    VexaAdsNetworking::DataPost post(VexaAdsNetworking::Unknow, VexaAdsNetworking::Unknow);
    const std::string text = post.ToJson();
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them by
    // name, so the order check below would say nothing about the wire.
    auto body = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [key, value] : body.items()) {
        keys.push_back(key);
        // Numbers go out as text too: the store id is the integer 9101 in the configuration and
        // "9101" in the record.
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "email", "country_code", "region_code",
                                              "year_of_birth", "gender", "device_type", "brand",
                                              "manufacturer", "os_system", "os_version", "screen_resolution",
                                              "game_store_id", "fb_token", "fb_topic"}));
    // Spacing and line breaks are lost in parsing, so compactness is checked on the raw text.
    EXPECT_TRUE(text.starts_with("{\"device_id\":\"")) << "one compact object: " << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(body["country_code"], "Unknow");
    EXPECT_EQ(body["region_code"], "Unknow");
    EXPECT_EQ(body["screen_resolution"], "1080x2400");
    EXPECT_EQ(body["game_store_id"], "9101");
    EXPECT_EQ(body["fb_token"], "push-1");
    EXPECT_EQ(body["fb_topic"], "Game");
    EXPECT_EQ(body["year_of_birth"], "2020");
    EXPECT_EQ(body["email"], "player@borrik.invalid");

    // The identifier is made once per installation: a second record carries the same one.
    VexaAdsNetworking::DataPost again("LL", "LC");
    // The second record is built from different arguments, so the identifier cannot depend on
    // them.
    EXPECT_EQ(again.device_id, post.device_id);
    EXPECT_EQ(post.device_id.size(), 32u);
}

TEST(HouseAdsProtocol, AnswerIsASuccessOnlyWhenItsCodeReadsAs200) {
    struct Case {
        const char* body;
        bool success;
    };
    // The number 200 and the text "200" both count. "200x" rules out reading only the leading
    // digits, and 200.5 rules out cutting off the fraction. An array, a web page and an empty body
    // must give false rather than throw.
    for (const Case& c : std::vector<Case>{{R"({"code":200})", true},
                                           {R"({"code":"200","message":"ok"})", true},
                                           {R"({"code":201})", false},
                                           {R"({"code":"200x"})", false},
                                           {R"({"code":200.5})", false},
                                           {R"({"message":"no code"})", false},
                                           {R"([200])", false},
                                           {"<html>oops</html>", false},
                                           {"", false}}) {
        EXPECT_EQ(VexaAdsNetworking::IsSuccess(c.body), c.success) << c.body;
    }
}

TEST(HouseAdsProtocol, ScreenRatioComparesTheWholeNumberQuotient) {
    // Whole-number division drops the fraction: 1920 / 1080 is 1 and gives "4/3", while 2400 /
    // 1080 is 2 and gives "16:9".
    EXPECT_EQ(VexaAdsNetworking::DataPost::GetRatioScreen(1920, 1080), "4/3");
    EXPECT_EQ(VexaAdsNetworking::DataPost::GetRatioScreen(2400, 1080), "16:9");
    EXPECT_EQ(VexaAdsNetworking::DataPost::GetRatioScreen(1080, 2400), "16:9");
}

TEST(HouseAdsProtocol, AdListParsesTheServersRecordsAndRefusesWrongKinds) {
    std::string error;
    // The count arrives as text and is read into a number. It is not checked against the list: 7
    // is accepted beside a single record.
    auto full = AdGetData::Parse(
        R"({"code":200,"ad_count":"7","data":[{"id":1,"ad_game_store_id":9,"icon":"https://h/i.png","title":"T",
           "short":"S","video_url":"https://h/v.mp4","website":"W","banner":"https://h/b.png","install_url":"https://s/a"}]})",
        error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->ad_count, 7);
    // An assertion rather than an expectation, since the lines below index the first record.
    ASSERT_EQ(full->data.size(), 1u);
    EXPECT_EQ(full->data[0].title, "T");
    EXPECT_EQ(full->data[0].video_url, "https://h/v.mp4");
    EXPECT_EQ(full->data[0].install_url, "https://s/a");

    // A reply without a "data" key is still valid and gives an empty list, whatever its count
    // says.
    auto empty = AdGetData::Parse(R"({"code":200,"ad_count":3})", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());

    // In turn: an object where the list belongs, a number as a title, a count that is no number,
    // and text that is not JSON.
    for (const char* bad : {R"({"code":200,"data":{}})", R"({"code":200,"data":[{"title":5}]})",
                            R"({"code":200,"ad_count":"many"})", "not json"}) {
        // Cleared for each text, so a message left by the previous one cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(AdGetData::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(HouseAdsProtocol, TokensNeverReachTheLogNorTheErrorHandedBack) {
    Engine::Testing::Harness h;
    Platform::NetworkReachability::SetForcedState(true);
    auto config = std::make_shared<VexaAdsConfig>();
    // With logging on, the lines that would carry the tokens are written. The two tokens differ,
    // so each can be searched for by itself.
    config->enableLog = true;
    config->apiKey = "secret-token-123";
    VexaAdsConfig::SetConfig(config);
    VexaAdsNetworking::SetPushToken("push-token-456");
    // Nothing listens on port 9 of 127.0.0.1: the lookup and the command fail to connect.
    Engine::SettingsStore::Instance().SetString(VexaAdsConfig::ServerUrlKey, "https://127.0.0.1:9");
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    VexaAdsNetworking::SetManager(host);
    bool answered = false, success = true;
    std::string text;
    // The callback writes to locals by reference. `success` starts as true, so finding it false
    // proves that the callback set it.
    VexaAdsNetworking::Init(host, true, [&](bool ok, const std::string& t) {
        answered = true;
        success = ok;
        text = t;
    });
    // The answer may come some frames later, so the loop steps until it does, and gives up after
    // 20 frames instead of hanging.
    for (int i = 0; i < 20 && !answered; ++i)
        h.Step();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(success);
    EXPECT_EQ(text.find("secret-token-123"), std::string::npos) << text;
    EXPECT_TRUE(h.Log().Contains("Get ip: Fail"));
    EXPECT_TRUE(h.Log().Contains("/api/v1/token/")) << "the URL is logged, without its token";
    // Finding no token means something only because the URL line and the body line were found in
    // the same log.
    EXPECT_FALSE(h.Log().Contains("secret-token-123"));
    EXPECT_TRUE(h.Log().Contains("[Request-token]")) << "the body is logged";
    EXPECT_FALSE(h.Log().Contains("push-token-456")) << "with the push token masked";
    // The forced state was set by a static call and does not belong to the harness object, so it
    // is withdrawn here for the tests that follow.
    Platform::NetworkReachability::SetForcedState(std::nullopt);
}

} // namespace
