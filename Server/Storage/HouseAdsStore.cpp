/*
 * Keeps house-ads devices and their events in two tables of the shared database. Prepare has to
 * run first, since the other methods expect the tables to exist. Each method holds the database
 * lock until it returns; that mutex is not recursive, so these methods must not call one another.
 */
#include "Server/Storage/HouseAdsStore.h"

namespace AdsServer {
namespace {

// Safe to run on every start, because existing tables and the index are left alone. The timestamps
// are fixed-width UTC text, so sorting them as text sorts them by time. No foreign key ties
// house_events to house_devices, so an event is accepted for a device that has no row.
const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS house_devices (
    device_id TEXT PRIMARY KEY,
    country_code TEXT NOT NULL,
    region_code TEXT NOT NULL,
    device_type TEXT NOT NULL,
    os_system TEXT NOT NULL,
    screen_resolution TEXT NOT NULL,
    game_store_id TEXT NOT NULL,
    fb_token TEXT NOT NULL,
    fb_topic TEXT NOT NULL,
    ad_quota INTEGER NOT NULL,
    registered_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    seen_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE TABLE IF NOT EXISTS house_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    device_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    time TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX IF NOT EXISTS house_events_by_device ON house_events (device_id, kind);
)sql";

// A key missing from the record becomes an empty string, which still satisfies the NOT NULL
// columns.
std::string Of(const std::map<std::string, std::string>& record, const char* key) {
    auto it = record.find(key);
    return it == record.end() ? std::string() : it->second;
}

} // namespace

bool HouseAdsStore::Prepare(std::string& error) {
    auto lock = db.Lock();
    return db.ExecuteScript(Schema, error);
}

bool HouseAdsStore::RegisterDevice(const std::map<std::string, std::string>& r, int quota,
                                   std::string& error) {
    auto lock = db.Lock();
    // On a repeat registration ad_quota and registered_at are left out of the update, so the first
    // values stay: a device registered with quota 5 and again with 10 keeps 5. seen_at is set
    // explicitly because column defaults apply only to inserts.
    return db.Run("INSERT INTO house_devices (device_id, country_code, region_code, device_type, os_system, "
                  "screen_resolution, game_store_id, fb_token, fb_topic, ad_quota) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                  "ON CONFLICT(device_id) DO UPDATE SET country_code = excluded.country_code, "
                  "region_code = excluded.region_code, device_type = excluded.device_type, "
                  "os_system = excluded.os_system, screen_resolution = excluded.screen_resolution, "
                  "game_store_id = excluded.game_store_id, fb_token = excluded.fb_token, "
                  "fb_topic = excluded.fb_topic, seen_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')",
                  {Of(r, "device_id"), Of(r, "country_code"), Of(r, "region_code"), Of(r, "device_type"),
                   Of(r, "os_system"), Of(r, "screen_resolution"), Of(r, "game_store_id"), Of(r, "fb_token"),
                   Of(r, "fb_topic"), static_cast<std::int64_t>(quota)},
                  nullptr, error);
}

std::optional<int> HouseAdsStore::QuotaOf(const std::string& deviceId, std::string& error) {
    auto lock = db.Lock();
    std::optional<int> quota;
    // device_id is the primary key, so the callback runs at most once. With no row, Run succeeds
    // and `error` is untouched; a caller that must tell an unknown device from a failure should
    // pass in an empty `error`.
    if (!db.Run(
            "SELECT ad_quota FROM house_devices WHERE device_id = ?", {deviceId},
            [&](const std::vector<std::string>& row) { quota = std::stoi(row[0]); }, error))
        return std::nullopt;
    return quota;
}

bool HouseAdsStore::RecordEvent(const std::string& deviceId, const std::string& kind, std::string& error) {
    auto lock = db.Lock();
    return db.Run("INSERT INTO house_events (device_id, kind) VALUES (?, ?)", {deviceId, kind}, nullptr,
                  error);
}

} // namespace AdsServer
