#pragma once
// The ad creatives the server ships, listed in creatives.json in the creatives folder and read
// whole into memory at start. A request names a creative by its plain file name, which is only
// ever looked up in this list: nothing from a request reaches the file system.

#include <map>
#include <string>
#include <vector>

namespace AdsServer {

struct Creative {
    std::string name; // plain file name, the key of the list
    std::string kind; // "image" or "video"
    int width = 0;
    int height = 0;
    double duration = 0; // seconds, video only
    std::vector<std::string> formats;
    std::string headline;
    std::string contentType;
    std::string bytes;
};

class CreativeCatalog {
public:
    // Largest creative file read.
    static constexpr std::size_t MaxFileBytes = 32 * 1024 * 1024;

    // False with `error` naming the file or field when the list or a file is missing or wrong.
    bool Load(const std::string& folder, std::string& error);

    const Creative* Find(const std::string& name) const;
    // The creatives that can serve a format, in the list's order.
    std::vector<const Creative*> ForFormat(const std::string& format) const;

private:
    std::map<std::string, Creative> byName;
    std::vector<std::string> order;
};

} // namespace AdsServer
