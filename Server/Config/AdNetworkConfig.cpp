/*
 * Turns the JSON config text into a checked AdNetworkConfig, or into one error message naming the
 * field at fault. ParseAdNetworkConfig checks the top level and hands each format's object to
 * ParseFormat. The small checkers throw ConfigError through Fail, and the single catch at the end
 * turns that into a false return. The caller's struct is written only after the whole text has
 * passed, so a bad config leaves it as it was. AdFormats supplies the names for both the name
 * checks and the loop that fills in defaults.
 */
#include "Server/Config/AdNetworkConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace AdsServer {
namespace {

using nlohmann::json;

// A type of its own, so the catch in ParseAdNetworkConfig takes just the failures raised through
// Fail. The JSON library's own exceptions are not of this type and would pass it by.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw ConfigError(field + " " + what);
}

std::int64_t DefaultValueMicros(const std::string& format) {
    if (format == "banner")
        return 200;
    if (format == "interstitial")
        return 1200;
    if (format == "rewarded")
        return 2500;
    // Reached by app_open, and by a format added to AdFormats without a branch of its own here.
    return 800;
}

std::int64_t Integer(const json& j, const std::string& field, std::int64_t min, std::int64_t max) {
    if (!j.is_number_integer())
        Fail(field, "must be a whole number");
    // An unsigned value above the signed range turns negative here, and the range check then
    // refuses it because no caller passes a min below 0.
    auto n = j.get<std::int64_t>();
    if (n < min || n > max)
        Fail(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return n;
}

// Refuses unlisted keys, so a misspelt "fil_rate" is an error instead of silently leaving the
// default in force. It also establishes that j is an object, which the key lookups after each call
// rely on.
void CheckKeys(const json& j, const std::string& field, std::initializer_list<const char*> known) {
    if (!j.is_object())
        Fail(field, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok)
            Fail(field + "." + it.key(), "is not a known setting");
    }
}

FormatConfig ParseFormat(const json& j, const std::string& format) {
    const std::string field = "formats." + format;
    FormatConfig f;
    f.valueMicros = DefaultValueMicros(format);
    // Set before the text is read, so a rewarded format has the default reward even when the
    // config gives none.
    if (format == "rewarded")
        f.reward = Reward{};
    CheckKeys(j, field, {"fill_rate", "latency_ms", "error", "value_micros", "reward"});
    if (j.contains("fill_rate")) {
        const json& v = j["fill_rate"];
        if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
            Fail(field + ".fill_rate", "must be a number from 0 to 1");
        f.fillRate = v.get<double>();
    }
    if (j.contains("latency_ms"))
        f.latencyMs = static_cast<int>(Integer(j["latency_ms"], field + ".latency_ms", 0, MaxLatencyMs));
    if (j.contains("value_micros"))
        f.valueMicros = Integer(j["value_micros"], field + ".value_micros", 0, 1'000'000'000);
    // A null here means no error answer, while an empty object does configure one: status 500,
    // code 0 and the text "configured error".
    if (j.contains("error") && !j["error"].is_null()) {
        const json& e = j["error"];
        CheckKeys(e, field + ".error", {"status", "code", "message"});
        ErrorAnswer a;
        a.status = static_cast<int>(Integer(e.value("status", json(500)), field + ".error.status", 400, 599));
        a.code = static_cast<int>(Integer(e.value("code", json(0)), field + ".error.code", 0, 1000000));
        // Checked first because value() below throws the library's type error on a non-string,
        // which the ConfigError catch would not take.
        if (e.contains("message") && !e["message"].is_string())
            Fail(field + ".error.message", "must be text");
        a.message = e.value("message", std::string("configured error"));
        f.error = a;
    }
    if (j.contains("reward")) {
        if (format != "rewarded")
            Fail(field + ".reward", "is only for rewarded ads");
        const json& r = j["reward"];
        CheckKeys(r, field + ".reward", {"type", "amount"});
        // Starts from the defaults, so {"amount": 5} keeps the type "coins" and changes only the
        // amount.
        Reward reward;
        if (r.contains("type")) {
            if (!r["type"].is_string() || r["type"].get<std::string>().empty())
                Fail(field + ".reward.type", "must be text");
            reward.type = r["type"].get<std::string>();
        }
        if (r.contains("amount"))
            reward.amount = static_cast<int>(Integer(r["amount"], field + ".reward.amount", 1, 1000000));
        f.reward = reward;
    }
    return f;
}

} // namespace

const std::vector<std::string>& AdFormats() {
    static const std::vector<std::string> formats = {"banner", "interstitial", "rewarded", "app_open"};
    return formats;
}

bool IsAdFormat(std::string_view format) {
    for (const auto& f : AdFormats())
        if (f == format)
            return true;
    return false;
}

bool ParseAdNetworkConfig(std::string_view text, const std::string& source, AdNetworkConfig& out,
                          std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    try {
        AdNetworkConfig config;
        CheckKeys(j, "the config", {"seed", "formats", "units"});
        if (j.contains("seed"))
            config.seed = static_cast<std::uint64_t>(Integer(j["seed"], "seed", 0, INT64_MAX));
        json formats = j.value("formats", json::object());
        if (!formats.is_object())
            Fail("formats", "must be an object");
        for (auto it = formats.begin(); it != formats.end(); ++it)
            if (!IsAdFormat(it.key()))
                Fail("formats." + it.key(), "is not a format (banner, interstitial, rewarded, app_open)");
        // Loops over the known formats, not those in the text, so each one gets an entry; an
        // absent format is parsed from an empty object and keeps its defaults.
        for (const auto& format : AdFormats())
            config.formats[format] = ParseFormat(formats.value(format, json::object()), format);
        json units = j.value("units", json::object());
        if (!units.is_object())
            Fail("units", "must be an object");
        for (auto it = units.begin(); it != units.end(); ++it) {
            // The string test must come first, since get<std::string>() throws on other types.
            if (!it.value().is_string() || !IsAdFormat(it.value().get<std::string>()))
                Fail("units." + it.key(), "must name a format (banner, interstitial, rewarded, app_open)");
            config.units[it.key()] = it.value().get<std::string>();
        }
        out = std::move(config);
        return true;
    } catch (const ConfigError& e) {
        error = source + ": " + e.what();
        return false;
    }
}

} // namespace AdsServer
