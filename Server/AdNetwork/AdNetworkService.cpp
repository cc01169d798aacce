/*
 * Answers the ad network's HTTP calls from a replaceable config, a catalog of creatives and an
 * event store. An ad request is validated, delayed or failed as configured, then filled by a
 * seeded random draw and recorded, and the client later reports events under the ad_id it was
 * given. Handlers can run on several server threads at once, so config and random are touched only
 * under the mutex, which is never held while sleeping or writing to the store.
 */
#include "Server/AdNetwork/AdNetworkService.h"

#include "Server/Http/JsonAnswer.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

namespace AdsServer {
namespace {

using nlohmann::json;

// Error codes of the ad network's answers (the configured error answers bring their own).
constexpr int InvalidRequest = 1;
constexpr int InternalError = 0;

} // namespace

// The seed is read from the config member, not from the moved-from parameter; this works because
// config is declared before random. The catalog and store are held by reference and must outlive
// the service.
AdNetworkService::AdNetworkService(AdNetworkConfig c, const CreativeCatalog& cat, AdEventStore& s)
    : catalog(cat), store(s), config(std::move(c)), random(config.seed) {}

// The handlers capture this, so the service must stay alive as long as the server can call them.
void AdNetworkService::Install(httplib::Server& server) {
    server.Get("/adnet/v1/ad", [this](const httplib::Request& req, httplib::Response& res) { Ad(req, res); });
    server.Post("/adnet/v1/events",
                [this](const httplib::Request& req, httplib::Response& res) { Event(req, res); });
    server.Post("/adnet/v1/admin/config",
                [this](const httplib::Request& req, httplib::Response& res) { ReplaceConfig(req, res); });
    server.Get(R"(/adnet/v1/creatives/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { CreativeFile(req, res); });
}

double AdNetworkService::Draw() {
    // Keeps the top 53 of 64 bits, as many as a double holds exactly, and scales by 2^-53, so the
    // largest result is just under 1. Standard distributions may give different numbers on
    // different libraries. The caller must hold the mutex, since this advances random.
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

void AdNetworkService::Ad(const httplib::Request& req, httplib::Response& res) {
    // A missing parameter reads as empty text, so leaving a tag out is refused just like a wrong
    // value.
    if (req.get_param_value("child_directed") != "1" || req.get_param_value("npa") != "1")
        return AnswerError(res, 400, InvalidRequest,
                           "every ad request must be tagged child_directed=1 and npa=1");
    const std::string unit = req.get_param_value("unit");
    const std::string format = req.get_param_value("format");
    if (!IsAdFormat(format))
        return AnswerError(res, 400, InvalidRequest,
                           "unknown format '" + format + "' (banner, interstitial, rewarded, app_open)");
    // Copied out so that the wait below runs without the lock. A config swapped in meanwhile does
    // not change this request's settings.
    FormatConfig settings;
    {
        std::lock_guard lock(mutex);
        auto it = config.units.find(unit);
        if (it == config.units.end())
            return AnswerError(res, 400, InvalidRequest, "unknown unit '" + unit + "'");
        if (it->second != format)
            return AnswerError(res, 400, InvalidRequest,
                               "unit '" + unit + "' serves " + it->second + " ads, not " + format);
        // at() throws on a missing key, so the config must hold settings for the format of each
        // unit it lists.
        settings = config.formats.at(format);
    }
    // The wait comes before the configured error, so failures are delayed too. Zero or less means
    // no wait.
    if (settings.latencyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(settings.latencyMs, MaxLatencyMs)));
    // Returning before any draw means configured errors do not advance the random sequence.
    if (settings.error)
        return AnswerError(res, settings.error->status, settings.error->code, settings.error->message);

    const auto candidates = catalog.ForFormat(format);
    const Creative* creative = nullptr;
    {
        std::lock_guard lock(mutex);
        // Draw() is below 1, so a fill rate of 1 never refuses and 0 always does; at 0.25, a draw
        // of 0.25 is already no fill. An unfilled request uses one random number, a filled one
        // two.
        if (Draw() >= settings.fillRate || candidates.empty()) {
            res.status = 204;
            return;
        }
        creative = candidates[static_cast<std::size_t>(random() % candidates.size())];
    }
    std::string error;
    // Recorded before answering, so the store already knows the ad_id when the client reports an
    // event for it.
    auto adId = store.RecordAd(unit, format, creative->name, error);
    if (!adId) {
        std::fprintf(stderr, "borrik-ads-server: %s\n", error.c_str());
        return AnswerError(res, 500, InternalError, "the ad could not be recorded");
    }
    json c = {{"kind", creative->kind},
              {"url", baseUrl + "/adnet/v1/creatives/" + creative->name},
              {"width", creative->width},
              {"height", creative->height}};
    if (creative->kind == "video")
        c["duration"] = creative->duration;
    json answer = {{"ad_id", *adId},
                   {"format", format},
                   {"unit", unit},
                   {"creative", c},
                   {"headline", creative->headline},
                   {"value_micros", settings.valueMicros}};
    if (format == "rewarded" && settings.reward)
        answer["reward"] = {{"type", settings.reward->type}, {"amount", settings.reward->amount}};
    AnswerJson(res, 200, answer.dump());
}

void AdNetworkService::Event(const httplib::Request& req, httplib::Response& res) {
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check refuses.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return AnswerError(res, 400, InvalidRequest, "the body must be a JSON object");
    if (!body.contains("ad_id") || !body["ad_id"].is_string())
        return AnswerError(res, 400, InvalidRequest, "ad_id must be text");
    if (!body.contains("event") || !body["event"].is_string())
        return AnswerError(res, 400, InvalidRequest, "event must be text");
    const std::string adId = body["ad_id"].get<std::string>();
    const std::string event = body["event"].get<std::string>();
    if (event != "impression" && event != "click" && event != "paid")
        return AnswerError(res, 400, InvalidRequest, "event must be impression, click or paid");
    std::string error;
    // An unknown ad is the client's mistake and gets 400; a storage failure gets 500, with its
    // detail going only to the server's stderr.
    switch (store.RecordEvent(adId, event, error)) {
    case AdEventStore::EventResult::Kept:
        res.status = 204;
        return;
    case AdEventStore::EventResult::UnknownAd:
        return AnswerError(res, 400, InvalidRequest, "unknown ad_id");
    case AdEventStore::EventResult::Failed:
        std::fprintf(stderr, "borrik-ads-server: %s\n", error.c_str());
        return AnswerError(res, 500, InternalError, "the event could not be recorded");
    }
}

void AdNetworkService::ReplaceConfig(const httplib::Request& req, httplib::Response& res) {
    // Parsed into a separate object and outside the lock, so a refused config leaves the running
    // one untouched.
    AdNetworkConfig fresh;
    std::string error;
    if (!ParseAdNetworkConfig(req.body, "the posted config", fresh, error))
        return AnswerError(res, 400, InvalidRequest, error);
    {
        std::lock_guard lock(mutex);
        config = std::move(fresh);
        // Swapped and reseeded under one lock, so no draw falls between the two. Posting the same
        // config again restarts the same random sequence.
        random.seed(config.seed);
    }
    res.status = 204;
}

void AdNetworkService::CreativeFile(const httplib::Request& req, httplib::Response& res) {
    // The captured path segment is only a lookup key into files already loaded; no file is opened
    // here.
    const Creative* creative = catalog.Find(req.matches[1].str());
    if (!creative)
        return AnswerError(res, 404, InvalidRequest, "no such creative");
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(creative->bytes, creative->contentType.c_str());
}

} // namespace AdsServer
