#pragma once
// What the ad network keeps: every ad it served (its id, unit, format and creative) and every
// event a client reported for one (impression, click, paid), each with its UTC time.

#include "Server/Storage/Database.h"

#include <optional>
#include <string>

namespace AdsServer {

class AdEventStore {
public:
    explicit AdEventStore(Database& database) : db(database) {}

    // Creates the tables when they are missing.
    bool Prepare(std::string& error);
    // The new ad's id ("a-000123"), unique across restarts; nullopt with `error` on failure.
    std::optional<std::string> RecordAd(const std::string& unit, const std::string& format,
                                        const std::string& creative, std::string& error);
    enum class EventResult { Kept, UnknownAd, Failed };
    EventResult RecordEvent(const std::string& adId, const std::string& event, std::string& error);

private:
    Database& db;
};

} // namespace AdsServer
