/*
 * Answers the house-ads requests from the catalog in memory and the device store. Install ties the
 * routes to the handlers; Command takes the posted commands through one shared chain of checks
 * before it branches on the command, while Asset and Geolocation only read the catalog and ask for
 * no token. The handlers hold this object's address, so it, the catalog and the store must outlive
 * the server's run. SetBaseUrl must come before ads are requested, because the asset links in an
 * "ad-get" answer begin with that text.
 */
#include "Server/HouseAds/HouseAdsService.h"

#include "Server/Http/JsonAnswer.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace AdsServer {
namespace {

using nlohmann::json;

// The device record's keys; every one must be text.
const char* const RecordKeys[] = {"device_id",     "email",     "country_code", "region_code",
                                  "year_of_birth", "gender",    "device_type",  "brand",
                                  "manufacturer",  "os_system", "os_version",   "screen_resolution",
                                  "game_store_id", "fb_token",  "fb_topic"};

// Repeats the HTTP status as the body's "code", unlike AnswerError, where the two are given
// separately.
void Answer(httplib::Response& res, int status, const std::string& message) {
    AnswerJson(res, status, json{{"code", status}, {"message", message}}.dump());
}

} // namespace

void HouseAdsService::Install(httplib::Server& server) {
    server.Get(R"(/api/v1/assets/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { Asset(req, res); });
    // The trailing slash is optional, and the captured name reaches Command as matches[1]; a
    // well-formed but unknown name gets its 404 there.
    server.Post(R"(/api/v1/([a-z-]+)/?)",
                [this](const httplib::Request& req, httplib::Response& res) { Command(req, res); });
    server.Get("/json/",
               [this](const httplib::Request& req, httplib::Response& res) { Geolocation(req, res); });
}

bool HouseAdsService::TokenMatches(const std::string& sent) const {
    // Compared in full whatever the first difference, so the answer time tells nothing.
    const std::string& expected = catalog.AccessToken();
    // The length has to count by itself: with "ab" expected and "abab" sent, the wrapped
    // comparison below finds no differing byte, and only this starting 1 refuses it. An empty
    // token skips the loop and is refused the same way.
    unsigned difference = sent.size() == expected.size() ? 0u : 1u;
    // The modulo keeps the index inside the expected token when the sent one is longer. It needs a
    // non-empty expected token, which a successful catalog Load guarantees.
    for (std::size_t i = 0; i < sent.size(); ++i)
        difference |=
            static_cast<unsigned char>(sent[i]) ^ static_cast<unsigned char>(expected[i % expected.size()]);
    return difference == 0;
}

// The checks run in a fixed order and the first failure answers: command name (404), token (401),
// then body size, JSON and record fields (400). All five commands need the full device record, not
// just the device id.
void HouseAdsService::Command(const httplib::Request& req, httplib::Response& res) {
    const std::string command = req.matches[1].str();
    if (command != "token" && command != "ad-get" && command != "ad-impression" && command != "ad-count" &&
        command != "ad-click")
        return Answer(res, 404, "unknown command '" + command + "'");
    if (!TokenMatches(req.get_param_value("access_token")))
        return Answer(res, 401, "missing or wrong access_token");
    // HttpsServer lets bodies through up to 1 MiB, so one of 20 KiB gets this far and is refused
    // here with a reason.
    if (req.body.size() > MaxBodyBytes)
        return Answer(res, 400, "the body is larger than " + std::to_string(MaxBodyBytes) + " bytes");
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Answer(res, 400, "the body must be a JSON object");
    std::map<std::string, std::string> record;
    // Copies just the listed keys, so extra fields in the body are ignored. Empty text is accepted
    // for each of them except device_id, which is checked below.
    for (const char* key : RecordKeys) {
        if (!body.contains(key))
            return Answer(res, 400, std::string("missing field ") + key);
        if (!body[key].is_string())
            return Answer(res, 400, std::string("field ") + key + " must be text");
        record[key] = body[key].get<std::string>();
    }
    if (record["device_id"].empty() || record["device_id"].size() > 128)
        return Answer(res, 400, "field device_id must be 1 to 128 characters");

    std::string error;
    // The store's detail goes to stderr and the client learns only which step failed. The lambda
    // holds error by reference, so it prints what the latest store call wrote.
    auto failed = [&](const char* what) {
        std::fprintf(stderr, "borrik-ads-server: %s: %s\n", what, error.c_str());
        Answer(res, 500, std::string(what) + " failed");
    };
    if (command == "token") {
        if (!store.RegisterDevice(record, catalog.AdCount(), error))
            return failed("registering the device");
        return Answer(res, 200, "device registered");
    }
    auto quota = store.QuotaOf(record["device_id"], error);
    // No quota has two meanings, told apart by error: text in it is a storage failure (500), while
    // an empty one means the device never sent "token" (400). This relies on error still being
    // empty before the call.
    if (!quota) {
        if (!error.empty())
            return failed("reading the device");
        return Answer(res, 400, "the device is not registered: send \"token\" first");
    }
    // Sends the whole game list whatever the quota is, and records no event; the quota goes along
    // as "ad_count".
    if (command == "ad-get") {
        json data = json::array();
        for (const HouseGame& g : catalog.Games())
            data.push_back({{"id", g.id},
                            {"ad_game_store_id", g.adGameStoreId},
                            {"icon", baseUrl + "/api/v1/assets/" + g.icon},
                            {"title", g.title},
                            {"short", g.shortText},
                            {"video_url", baseUrl + "/api/v1/assets/" + g.video},
                            {"website", g.website},
                            {"banner", baseUrl + "/api/v1/assets/" + g.banner},
                            {"install_url", g.installUrl}});
        return AnswerJson(res, 200, json{{"code", 200}, {"ad_count", *quota}, {"data", data}}.dump());
    }
    // "token" and "ad-get" have returned by now, so the last case can only be "ad-click". A
    // command newly added to the list at the top would be recorded as a click unless it is handled
    // before this.
    const std::string kind = command == "ad-impression" ? "impression"
                             : command == "ad-count"    ? "count"
                                                        : "click";
    if (!store.RecordEvent(record["device_id"], kind, error))
        return failed("recording the event");
    Answer(res, 200, kind + " recorded");
}

void HouseAdsService::Asset(const httplib::Request& req, httplib::Response& res) {
    const HouseAsset* asset = catalog.FindAsset(req.matches[1].str());
    if (!asset)
        return Answer(res, 404, "no such asset");
    // Lets the client keep the file for a day (86400 seconds) before asking again.
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(asset->bytes, asset->contentType.c_str());
}

void HouseAdsService::Geolocation(const httplib::Request&, httplib::Response& res) {
    AnswerJson(res, 200, catalog.GeolocationJson());
}

} // namespace AdsServer
