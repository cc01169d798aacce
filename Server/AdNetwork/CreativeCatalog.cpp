/*
 * Loads the creatives listed in a JSON file, with their bytes, into memory and serves lookups by
 * name or format. Load checks each entry fully before adding it, then checks that each ad format
 * has something to show. The map byName owns the creatives while order keeps the sequence of the
 * list, and the two are filled together. Lookups hand out pointers into the map, which another
 * Load makes invalid.
 */
#include "Server/AdNetwork/CreativeCatalog.h"

#include "Server/Config/AdNetworkConfig.h"
#include "Server/Util/AtomicFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace AdsServer {
namespace {

// Accepts 1 to 100 ASCII letters, digits, '-', '_' and '.', with no leading dot. Such a name
// cannot leave the folder when joined to it and needs no escaping in a URL: "ad-1.png" passes,
// "a/b.png" and "..png" do not.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// The match is case-sensitive and needs text before the extension, so "A.PNG" gets an empty
// result, which Load treats as an unsupported file.
std::string ContentTypeOf(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e = ext;
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".png"))
        return "image/png";
    if (ends(".jpg") || ends(".jpeg"))
        return "image/jpeg";
    if (ends(".mp4"))
        return "video/mp4";
    if (ends(".webm"))
        return "video/webm";
    return {};
}

} // namespace

bool CreativeCatalog::Load(const std::string& folder, std::string& error) {
    using nlohmann::json;
    const std::string listPath = (std::filesystem::path(folder) / "creatives.json").string();
    std::string text;
    // The list may be at most 1 MiB.
    if (!ReadFileBounded(listPath, 1024 * 1024, text, error))
        return false;
    json list = json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("creatives") ||
        !list["creatives"].is_array()) {
        error = listPath + ": expected an object with a \"creatives\" array";
        return false;
    }
    // Up to here a failure keeps the previous contents. A later one leaves just the entries
    // accepted so far, so the catalog is complete only when Load returns true.
    byName.clear();
    order.clear();
    int index = 0;
    for (const json& c : list["creatives"]) {
        // The index counts from zero, so a mistake in the second entry is reported as
        // creatives[1].
        const std::string field = listPath + ": creatives[" + std::to_string(index++) + "]";
        if (!c.is_object() || !c.contains("file") || !c["file"].is_string()) {
            error = field + ".file must be a file name";
            return false;
        }
        Creative creative;
        creative.name = c["file"].get<std::string>();
        if (!PlainFileName(creative.name)) {
            error = field + ".file '" + creative.name + "' is not a plain file name";
            return false;
        }
        creative.contentType = ContentTypeOf(creative.name);
        if (creative.contentType.empty()) {
            error = field + ".file '" + creative.name + "' is not a PNG, JPEG, MP4 or WebM file";
            return false;
        }
        creative.kind = c.value("kind", std::string());
        if (creative.kind != "image" && creative.kind != "video") {
            error = field + ".kind must be \"image\" or \"video\"";
            return false;
        }
        // A missing key yields null here and fails the type test. That has to come first, because
        // operator[] on a const object requires the key to exist.
        if (!c.value("width", json()).is_number_integer() || !c.value("height", json()).is_number_integer() ||
            c["width"].get<int>() <= 0 || c["height"].get<int>() <= 0) {
            error = field + ": width and height must be whole numbers above 0";
            return false;
        }
        creative.width = c["width"].get<int>();
        creative.height = c["height"].get<int>();
        if (creative.kind == "video") {
            if (!c.value("duration", json()).is_number() || c["duration"].get<double>() <= 0) {
                error = field + ".duration must be a number of seconds above 0 for a video";
                return false;
            }
            creative.duration = c["duration"].get<double>();
        }
        if (!c.value("formats", json()).is_array() || c["formats"].empty()) {
            error = field + ".formats must list the formats it serves";
            return false;
        }
        for (const json& f : c["formats"]) {
            if (!f.is_string() || !IsAdFormat(f.get<std::string>())) {
                error = field + ".formats: '" + f.dump() + "' is not a format";
                return false;
            }
            creative.formats.push_back(f.get<std::string>());
        }
        creative.headline = c.value("headline", std::string());
        // Tested before the file is read. A repeat would enter order twice while the map kept one
        // entry, and the creative would then be offered twice.
        if (byName.count(creative.name)) {
            error = field + ": '" + creative.name + "' is listed twice";
            return false;
        }
        const std::string path = (std::filesystem::path(folder) / creative.name).string();
        if (!ReadFileBounded(path, MaxFileBytes, creative.bytes, error))
            return false;
        // The name is copied into order before the creative is moved into the map, which may leave
        // its name empty.
        order.push_back(creative.name);
        byName.emplace(creative.name, std::move(creative));
    }
    // After a successful load, ForFormat therefore returns at least one creative for each known
    // format.
    for (const auto& format : AdFormats())
        if (ForFormat(format).empty()) {
            error = listPath + ": no creative serves the format " + format;
            return false;
        }
    return true;
}

const Creative* CreativeCatalog::Find(const std::string& name) const {
    auto it = byName.find(name);
    // Null means the name is not in the catalog.
    return it == byName.end() ? nullptr : &it->second;
}

std::vector<const Creative*> CreativeCatalog::ForFormat(const std::string& format) const {
    std::vector<const Creative*> out;
    // Walking order rather than the map gives the list's own sequence, so a given random index
    // picks the same creative on each run.
    for (const auto& name : order) {
        const Creative& c = byName.at(name);
        for (const auto& f : c.formats)
            if (f == format) {
                out.push_back(&c);
                // Stops at the first match, so a creative that names a format twice is still
                // returned once.
                break;
            }
    }
    return out;
}

} // namespace AdsServer
