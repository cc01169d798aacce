// libFuzzer target for loading the player's save: a file's bytes through the container, the record
// text in it and the progress record in that, exactly as a start reads "/Duzu.qfx". Beyond "no crash,
// no leak, no UB", every rejection must name the file and say why, every record accepted must
// survive a save and a second load unchanged (what a player has must never change by being saved),
// the load's quick readings must accept and give exactly what the JSON reader alone would, and a
// record text read as laid out must be the very text a save of that record writes.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/LocalDataManager.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Core/Log.h"
#include "Engine/Serialization/JsonRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using QFX::BinaryData::BinaryDataManager;

constexpr std::string_view kPath = "/data/Duzu.qfx";

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "save record fuzz: %s\n", what);
    std::abort();
}

// A record read through the JSON value (the general reader, without the quick read).
template <class T> bool GeneralRead(std::string_view text, T& out) {
    const Engine::JsonParseResult parsed = Engine::Json::Parse(text);
    return parsed.ok && Engine::JsonRecord::FromJsonValue(parsed.value, out).ok;
}

// The progress record read with the JSON reader on every text as it stands.
bool PlainRead(std::string_view bytes, UserData& out) {
    const QFX::BinaryData::CarrierText carrier = BinaryDataManager::Decode(bytes, kPath);
    if (!carrier)
        return false;
    LocalData local;
    if (!GeneralRead(carrier.text, local) || local.data.empty())
        return false;
    UserData user;
    if (!GeneralRead(local.data[0], user))
        return false;
    out = std::move(user);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Loading reports through return values; a stray log line per input would only slow the run.
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const LocalDataManager::ProgressRead read = LocalDataManager::ReadProgress(bytes, kPath);
    UserData plain;
    const bool plainOk = PlainRead(bytes, plain);
    if (plainOk != read.ok)
        Broken(read.ok ? "the load accepted a save the JSON reader refuses"
                       : "the load refused a save the JSON reader accepts");
    if (read.ok && !(plain == read.userData))
        Broken("the load read a save differently from the JSON reader");
    if (!read) {
        if (!read.error.starts_with(kPath) || read.error.size() <= kPath.size() + 2)
            Broken("rejected a save without naming the file and saying why");
        return 0;
    }
    // The bytes a save of this record writes, built the way SaveLocalData builds them.
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(read.userData);
    // A record text the laid-out reader takes must be exactly the text a save of its record writes.
    if (const QFX::BinaryData::CarrierText carrier = BinaryDataManager::Decode(bytes, kPath)) {
        LocalData stored;
        UserData laidOut;
        if (GeneralRead(carrier.text, stored) && !stored.data.empty() &&
            Engine::JsonRecord::ReadAsLaidOut(stored.data[0], laidOut) && stored.data[0] != local.data[0])
            Broken("the laid-out reader took a text a save would not write");
    }
    const BinaryDataManager::Encoded saved = BinaryDataManager::Encode(JsonTool::SerializeObject(local));
    if (!saved.ok)
        Broken("the container refused the text of a record it had read");
    const LocalDataManager::ProgressRead again = LocalDataManager::ReadProgress(saved.bytes, kPath);
    if (!again)
        Broken("a saved record did not load back");
    if (!(again.userData == read.userData))
        Broken("a saved record loaded back changed");
    return 0;
}
