#pragma once
// What the house-ads server keeps: every device that registered (its latest device record and the
// quota of house ads it was given) and every impression, count and click it reported, with UTC times.

#include "Server/Storage/Database.h"

#include <map>
#include <optional>
#include <string>

namespace AdsServer {

class HouseAdsStore {
public:
    explicit HouseAdsStore(Database& database) : db(database) {}

    bool Prepare(std::string& error);
    // Adds the device or refreshes its record; a new device gets `quota` house ads in all.
    bool RegisterDevice(const std::map<std::string, std::string>& record, int quota, std::string& error);
    // The device's quota; nullopt when it never registered (or on a database error, with `error`).
    std::optional<int> QuotaOf(const std::string& deviceId, std::string& error);
    // kind: "impression", "count" or "click".
    bool RecordEvent(const std::string& deviceId, const std::string& kind, std::string& error);

private:
    Database& db;
};

} // namespace AdsServer
