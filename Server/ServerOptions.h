#pragma once
// borrik-ads-server's command line.

#include <string>
#include <vector>

namespace AdsServer {

struct ServerOptions {
    std::string dataDir; // required: CA, certificates, ads.db, port file
    std::string config = std::string(BORRIK_SOURCE_DIR) + "/Server/config.json";
    std::string creatives = std::string(BORRIK_SOURCE_DIR) + "/Server/creatives";
    std::string houseAds = std::string(BORRIK_SOURCE_DIR) + "/Server/house-ads";
    int port = 0; // 0 = any free port
    bool help = false;

    // False with a message for an unknown option or a missing or bad value.
    static bool Parse(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
    static const char* Usage();
};

} // namespace AdsServer
