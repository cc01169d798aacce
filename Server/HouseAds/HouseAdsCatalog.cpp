/*
 * Reads house-ads.json and the files it names into memory, then answers lookups from there. Load
 * checks the top-level fields, then takes the games one by one: the fields first, then the three
 * file names, then the file bytes, and only then is the game added. A listed game therefore has
 * its icon, banner and video in the asset map. Load stops at the first problem and writes straight
 * into the members, so after a false return the catalog may be partly filled and should not be
 * used.
 */
#include "Server/HouseAds/HouseAdsCatalog.h"

#include "Server/Util/AtomicFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace AdsServer {
namespace {

using nlohmann::json;

// Slashes are not among the allowed characters and a leading dot is refused, so "..",
// "../icon.png" and "sub/icon.png" all fail before Load joins a name to the folder.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// Goes by the ending alone and is case-sensitive: "icon.png" gives image/png, while "icon.PNG" and
// a bare ".png" give an empty string, which Load treats as an unsupported file.
std::string ContentTypeOf(const std::string& name) {
    auto ends = [&](const std::string& e) {
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".png"))
        return "image/png";
    if (ends(".jpg") || ends(".jpeg"))
        return "image/jpeg";
    if (ends(".mp4"))
        return "video/mp4";
    return {};
}

bool Text(const json& o, const char* key, const std::string& where, std::string& out, std::string& error,
          bool allowEmpty = false) {
    // The tests run left to right: the key must exist and hold a string before its value is read.
    if (!o.contains(key) || !o[key].is_string() || (!allowEmpty && o[key].get<std::string>().empty())) {
        error = where + "." + key + " must be " + (allowEmpty ? "text" : "non-empty text");
        return false;
    }
    out = o[key].get<std::string>();
    return true;
}

bool Whole(const json& o, const char* key, const std::string& where, int& out, std::string& error) {
    // The upper bound fits an int, so the narrower read below cannot overflow. A number written as
    // 5.0 is a float to the JSON library and is refused.
    if (!o.contains(key) || !o[key].is_number_integer() || o[key].get<long long>() < 0 ||
        o[key].get<long long>() > 1000000000) {
        error = where + "." + key + " must be a whole number from 0";
        return false;
    }
    out = o[key].get<int>();
    return true;
}

} // namespace

bool HouseAdsCatalog::Load(const std::string& folder, std::string& error) {
    const std::string listPath = (std::filesystem::path(folder) / "house-ads.json").string();
    std::string text;
    if (!ReadFileBounded(listPath, 1024 * 1024, text, error))
        return false;
    json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object()) {
        error = listPath + ": expected a JSON object";
        return false;
    }
    if (!Text(list, "access_token", listPath, accessToken, error) ||
        !Whole(list, "ad_count", listPath, adCount, error))
        return false;
    if (!list.contains("geolocation") || !list["geolocation"].is_object()) {
        error = listPath + ".geolocation must be an object (the geolocation answer)";
        return false;
    }
    // Turned into text once here, so each geolocation request can send it unchanged.
    geolocation = list["geolocation"].dump();
    if (!list.contains("games") || !list["games"].is_array() || list["games"].empty()) {
        error = listPath + ".games must list the advertised games";
        return false;
    }
    // Cleared so that a second Load does not add to the first; this also ends the life of pointers
    // FindAsset gave out earlier.
    games.clear();
    assets.clear();
    int index = 0;
    for (const json& g : list["games"]) {
        const std::string where = listPath + ": games[" + std::to_string(index++) + "]";
        if (!g.is_object()) {
            error = where + " must be an object";
            return false;
        }
        HouseGame game;
        if (!Whole(g, "id", where, game.id, error) ||
            !Whole(g, "ad_game_store_id", where, game.adGameStoreId, error) ||
            !Text(g, "title", where, game.title, error) ||
            !Text(g, "short", where, game.shortText, error, true) ||
            !Text(g, "website", where, game.website, error, true) ||
            !Text(g, "install_url", where, game.installUrl, error) ||
            !Text(g, "icon", where, game.icon, error) || !Text(g, "banner", where, game.banner, error) ||
            !Text(g, "video", where, game.video, error))
            return false;
        for (const std::string* file : {&game.icon, &game.banner, &game.video}) {
            if (!PlainFileName(*file) || ContentTypeOf(*file).empty()) {
                error = where + ": '" + *file + "' is not a plain PNG, JPEG or MP4 file name";
                return false;
            }
            // Games may share a file, which is then read and stored once under its name.
            if (assets.count(*file))
                continue;
            HouseAsset asset;
            asset.contentType = ContentTypeOf(*file);
            if (!ReadFileBounded((std::filesystem::path(folder) / *file).string(), MaxAssetBytes, asset.bytes,
                                 error))
                return false;
            assets.emplace(*file, std::move(asset));
        }
        games.push_back(std::move(game));
    }
    return true;
}

// The pointer refers into the map and holds until the next Load or the end of the catalog; an
// unlisted name gives null.
const HouseAsset* HouseAdsCatalog::FindAsset(const std::string& name) const {
    auto it = assets.find(name);
    return it == assets.end() ? nullptr : &it->second;
}

} // namespace AdsServer
