#pragma once
// The ad-network API the app's ads SDK speaks (/adnet/v1/...): an ad for a unit and format or no
// fill, the creatives, the events clients report, and a run-time config swap so tests can make the
// network fail on purpose and recover. Every ad request must be tagged as directed at children and
// non-personalised, or it is refused.

#include "Server/AdNetwork/CreativeCatalog.h"
#include "Server/Config/AdNetworkConfig.h"
#include "Server/Storage/AdEventStore.h"

#include <httplib.h>
#include <mutex>
#include <random>
#include <string>

namespace AdsServer {

class AdNetworkService {
public:
    AdNetworkService(AdNetworkConfig config, const CreativeCatalog& catalog, AdEventStore& store);

    // Where clients reach the creatives ("https://127.0.0.1:PORT"), known once the port is bound.
    void SetBaseUrl(std::string url) { baseUrl = std::move(url); }
    void Install(httplib::Server& server);

private:
    void Ad(const httplib::Request& req, httplib::Response& res);
    void Event(const httplib::Request& req, httplib::Response& res);
    void ReplaceConfig(const httplib::Request& req, httplib::Response& res);
    void CreativeFile(const httplib::Request& req, httplib::Response& res);
    // A number in [0, 1) from the seeded source, the same on every platform.
    double Draw();

    const CreativeCatalog& catalog;
    AdEventStore& store;
    std::string baseUrl;
    std::mutex mutex; // guards config and random
    AdNetworkConfig config;
    std::mt19937_64 random;
};

} // namespace AdsServer
