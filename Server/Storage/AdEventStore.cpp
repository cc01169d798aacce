/*
 * Keeps served ads and the events reported for them in the database. RecordAd stores an ad and
 * returns a text id made from its row number; RecordEvent turns that id back into the row and
 * checks that the ad exists before storing. Prepare must run first, because it creates the tables.
 * Each method holds the database lock across all its statements.
 */
#include "Server/Storage/AdEventStore.h"

#include <charconv>
#include <cstdio>

namespace AdsServer {
namespace {

// IF NOT EXISTS lets Prepare run again on a filled database. AUTOINCREMENT keeps SQLite from
// reusing row numbers, so an old ad id never comes to mean a newer ad.
const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS ads (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    unit TEXT NOT NULL,
    format TEXT NOT NULL,
    creative TEXT NOT NULL,
    served_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ad_id TEXT NOT NULL,
    event TEXT NOT NULL,
    time TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
CREATE INDEX IF NOT EXISTS events_by_ad ON events (ad_id);
)sql";

// Pads to at least six digits: 7 gives "a-000007" and 1234567 gives "a-1234567".
std::string AdId(std::int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "a-%06lld", static_cast<long long>(n));
    return text;
}

// The row number inside an ad id, or 0 when it is not one of ours.
std::int64_t RowOf(const std::string& adId) {
    if (adId.size() < 3 || adId.compare(0, 2, "a-") != 0)
        return 0;
    std::int64_t n = 0;
    auto r = std::from_chars(adId.data() + 2, adId.data() + adId.size(), n);
    // Formatting the number again admits just one spelling per ad: "a-7" reads as 7, but AdId(7)
    // is "a-000007", so it is refused.
    if (r.ec != std::errc() || r.ptr != adId.data() + adId.size() || n <= 0 || AdId(n) != adId)
        return 0;
    return n;
}

} // namespace

bool AdEventStore::Prepare(std::string& error) {
    auto lock = db.Lock();
    return db.ExecuteScript(Schema, error);
}

std::optional<std::string> AdEventStore::RecordAd(const std::string& unit, const std::string& format,
                                                  const std::string& creative, std::string& error) {
    auto lock = db.Lock();
    if (!db.Run("INSERT INTO ads (unit, format, creative) VALUES (?, ?, ?)", {unit, format, creative},
                nullptr, error))
        return std::nullopt;
    // Read while the lock is still held, so another locked insert cannot change the number first.
    return AdId(db.LastInsertId());
}

AdEventStore::EventResult AdEventStore::RecordEvent(const std::string& adId, const std::string& event,
                                                    std::string& error) {
    std::int64_t row = RowOf(adId);
    if (row == 0)
        return EventResult::UnknownAd;
    auto lock = db.Lock();
    bool known = false;
    if (!db.Run(
            "SELECT 1 FROM ads WHERE id = ?", {row}, [&](const std::vector<std::string>&) { known = true; },
            error))
        return EventResult::Failed;
    if (!known)
        return EventResult::UnknownAd;
    // Adds a row each time, so an event reported twice is kept twice.
    if (!db.Run("INSERT INTO events (ad_id, event) VALUES (?, ?)", {adId, event}, nullptr, error))
        return EventResult::Failed;
    return EventResult::Kept;
}

} // namespace AdsServer
