/*
 * Turns the text of a server answer into an AdGetData, or into a message saying what stopped it.
 * Parse checks the outer shape first, then the entries one by one, and leaves at the first value
 * it cannot accept, so the caller gets the complete list or nothing. The helpers write straight
 * into the field they are given and leave its default when the key is absent or null.
 */
#include "QFXLib/NET/Ads/Vexa/AdGetData.h"

#include <nlohmann/json.hpp>

namespace QFX::Ads {

namespace {
using nlohmann::json;

// Takes a JSON integer or a string that stoi reads to its last character: "12" gives 12, but "12a"
// stops after 2 of 3 characters and is refused. A number such as 3.0 counts as a float and is
// refused too.
bool ReadInt(const json& o, const char* key, int& out) {
    if (!o.contains(key))
        return true;
    const json& v = o[key];
    if (v.is_number_integer()) {
        out = v.get<int>();
        return true;
    }
    if (v.is_string()) {
        // stoi throws on text that starts with no number and on values outside int's range; both
        // become a plain false.
        try {
            std::size_t used = 0;
            const std::string t = v.get<std::string>();
            out = std::stoi(t, &used);
            return used == t.size();
        } catch (...) {
            return false;
        }
    }
    return v.is_null();
}

bool ReadText(const json& o, const char* key, std::string& out) {
    if (!o.contains(key) || o[key].is_null())
        return true;
    if (!o[key].is_string())
        return false;
    out = o[key].get<std::string>();
    return true;
}
} // namespace

std::optional<AdGetData> AdGetData::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, hence the test
    // that follows.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the answer is not a JSON object";
        return std::nullopt;
    }
    AdGetData out;
    // A numeric code is kept as its text, so 200 and "200" both end up as "200".
    if (j.contains("code"))
        out.code = j["code"].is_string() ? j["code"].get<std::string>() : j["code"].dump();
    if (!ReadInt(j, "ad_count", out.ad_count)) {
        error = "ad_count is not a whole number";
        return std::nullopt;
    }
    if (!j.contains("data") || j["data"].is_null())
        return out;
    if (!j["data"].is_array()) {
        error = "data is not a list";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < j["data"].size(); ++i) {
        const json& e = j["data"][i];
        const std::string where = "data[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        AdsInfor a;
        if (!ReadInt(e, "id", a.id) || !ReadInt(e, "ad_game_store_id", a.ad_game_store_id)) {
            error = where + ": id and ad_game_store_id must be whole numbers";
            return std::nullopt;
        }
        struct Field {
            const char* key;
            std::string* into;
        };
        for (const Field& f : {Field{"icon", &a.icon}, Field{"title", &a.title}, Field{"short", &a.shortText},
                               Field{"video_url", &a.video_url}, Field{"website", &a.website},
                               Field{"banner", &a.banner}, Field{"install_url", &a.install_url}})
            if (!ReadText(e, f.key, *f.into)) {
                error = where + "." + f.key + " must be text";
                return std::nullopt;
            }
        out.data.push_back(std::move(a));
    }
    return out;
}

} // namespace QFX::Ads
