#pragma once
// The analytics client's record (<data folder>/analytics/events.jsonl) as a test reads it: the client's
// writer thread appends, so what was logged so far is flushed to disk first.

#include "QFXLib/NET/AnalyticsLib/AnalyticsService.h"

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadAnalyticsRecord(const std::string& dataDir) {
    if (auto client = QFX::Analytics::AnalyticsService::Client())
        client->Flush();
    std::ifstream in(dataDir + "/analytics/events.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
