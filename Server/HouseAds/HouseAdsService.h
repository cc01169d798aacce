#pragma once
// The house-ads API the app's house-ads channel speaks: POST /api/v1/<command>/?access_token=T with
// the device record as a JSON body, for the commands "token" (register the device), "ad-get" (the
// ads and the device's quota), "ad-impression", "ad-count" and "ad-click". Every answer is a JSON
// object with "code" (200 on success, else the HTTP status); a wrong or missing token is 401, a
// body that is not the device record is 400 with the reason. The advertised games' files are under
// /api/v1/assets/NAME, and GET /json/ stands in for the IP-geolocation lookup.

#include "Server/HouseAds/HouseAdsCatalog.h"
#include "Server/Storage/HouseAdsStore.h"

#include <httplib.h>
#include <string>

namespace AdsServer {

class HouseAdsService {
public:
    // Largest device record taken; it is a handful of short texts.
    static constexpr std::size_t MaxBodyBytes = 16 * 1024;

    HouseAdsService(const HouseAdsCatalog& catalog, HouseAdsStore& store) : catalog(catalog), store(store) {}

    void SetBaseUrl(std::string url) { baseUrl = std::move(url); }
    void Install(httplib::Server& server);

private:
    void Command(const httplib::Request& req, httplib::Response& res);
    void Asset(const httplib::Request& req, httplib::Response& res);
    void Geolocation(const httplib::Request& req, httplib::Response& res);
    bool TokenMatches(const std::string& sent) const;

    const HouseAdsCatalog& catalog;
    HouseAdsStore& store;
    std::string baseUrl;
};

} // namespace AdsServer
