/*
 * Keeps typed settings in a map and carries them to and from a JSON object in which each key holds
 * a "type" name and a "value". Getters and setters go through Get and Set, which lock the mutex,
 * load the file on first use and then touch the map; a change marks it dirty. Save turns a dirty
 * map back into text and clears the mark only once the write has succeeded. The mutex is not
 * recursive, so a method that holds it must not call another one that locks.
 */
#include "Engine/Storage/SettingsStore.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Paths.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

using Json = nlohmann::json;

// JSON has no NaN or infinity, so those floats are written as these strings.
Json FloatToJson(float value) {
    // Left as numbers they would be dumped as null, which FloatFromJson refuses, and one refused
    // entry rejects the whole file.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return value;
}

bool FloatFromJson(const Json& json, float& out) {
    // Integers count as numbers too, so a hand-edited 2 under type "float" reads as 2.0.
    if (json.is_number()) {
        out = json.get<float>();
        return true;
    }
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (text == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

// Fills entries as it goes and stops at the first bad one, so the map may be half filled after a
// false return; LoadIfNeeded therefore passes a scratch map. An empty object is valid and yields
// no entries.
bool Parse(const std::string& bytes, std::map<std::string, SettingsStore::Value>& entries,
           std::string& error) {
    Json root;
    try {
        root = Json::parse(bytes);
    } catch (const Json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix; the rest says where and why.
        std::string what = e.what();
        std::size_t end = what.find("] ");
        error = end == std::string::npos ? what : what.substr(end + 2);
        return false;
    }
    if (!root.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    for (auto& [key, entry] : root.items()) {
        // A named copy: clang before 16 cannot capture a structured binding.
        const std::string& name = key;
        auto bad = [&](std::string_view why) {
            error = "entry \"" + name + "\": " + std::string(why);
            return false;
        };
        // The contains tests must come first: operator[] on a non-const object inserts a null for
        // a missing key.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") ||
            !entry["type"].is_string())
            return bad("expected {\"type\": ..., \"value\": ...}");
        const std::string& type = entry["type"].get_ref<const std::string&>();
        const Json& value = entry["value"];
        if (type == "int") {
            // A value written as 3.0 is parsed as floating point and refused here, not truncated.
            if (!value.is_number_integer())
                return bad("the value is not an integer");
            // Unsigned values are compared as unsigned first. Read as int64, 18446744073709551615
            // would turn into -1 and pass the range test.
            if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                           : (value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                              value.get<std::int64_t>() > std::numeric_limits<int>::max()))
                return bad("the value is out of the int range");
            entries[key] = static_cast<int>(value.get<std::int64_t>());
        } else if (type == "float") {
            float f = 0;
            if (!FloatFromJson(value, f))
                return bad("the value is not a number");
            entries[key] = f;
        } else if (type == "string") {
            if (!value.is_string())
                return bad("the value is not a string");
            entries[key] = value.get<std::string>();
        } else {
            return bad("unknown type \"" + type + "\"");
        }
    }
    return true;
}

} // namespace

SettingsStore& SettingsStore::Instance() {
    // Allocated and never deleted, so code that runs during static destruction can still use it.
    static SettingsStore* store = new SettingsStore();
    return *store;
}

// Inside the initialiser's parentheses the name means the parameter, outside them the member.
SettingsStore::SettingsStore(std::string folder) : folder(std::move(folder)) {}

// Does nothing when no change is pending. The result can be dropped because Save logs its own
// failures.
SettingsStore::~SettingsStore() {
    Save();
}

// Worked out on each call, not cached, so a store with an empty folder follows a later change of
// the persistent data path.
std::string SettingsStore::FilePath() const {
    return Paths::Join(folder.empty() ? Paths::PersistentDataPath() : folder, FileName);
}

// The caller must hold the mutex.
void SettingsStore::LoadIfNeeded() {
    if (loaded)
        return;
    // Set before the read, so a missing or damaged file is tried once and not again on each
    // access.
    loaded = true;
    std::string path = FilePath();
    if (!Files::Exists(path))
        return;
    FileReadResult read = Files::ReadBounded(path, MaxFileBytes);
    std::string error = read.error;
    std::map<std::string, Value> parsed;
    if (read && Parse(read.bytes, parsed, error)) {
        entries = std::move(parsed);
        return;
    }
    // A failed read already carries its own message; only a parse error needs the path added.
    if (read)
        error = "cannot parse " + path + ": " + error;
    // Moving the file away keeps the next Save from overwriting what might still be recovered by
    // hand.
    FileMoveResult moved = Files::MoveAside(path);
    Log::Error("Settings store: " + error + "; " +
               (moved ? "kept it as " + moved.newPath : "and " + moved.error) + "; starting empty");
}

template <class T> T SettingsStore::Get(const std::string& key, T defaultValue) {
    std::lock_guard lock(mutex);
    LoadIfNeeded();
    auto it = entries.find(key);
    if (it == entries.end())
        return defaultValue;
    // No conversion between types: an entry stored as int 5 and asked for as float gives the
    // default.
    if (const T* value = std::get_if<T>(&it->second))
        return *value;
    return defaultValue;
}

void SettingsStore::Set(const std::string& key, Value value) {
    std::lock_guard lock(mutex);
    LoadIfNeeded();
    entries[key] = std::move(value);
    // Set even when the new value equals the old one, so the next Save writes.
    dirty = true;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float SettingsStore::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void SettingsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool SettingsStore::HasKey(const std::string& key) {
    std::lock_guard lock(mutex);
    LoadIfNeeded();
    return entries.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex);
    LoadIfNeeded();
    // Deleting a key that is not there leaves the store clean and causes no write.
    if (entries.erase(key) != 0)
        dirty = true;
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    // Needed although the map is cleared next: without it, the first later access would load the
    // old file and bring the entries back.
    LoadIfNeeded();
    entries.clear();
    dirty = true;
}

FileResult SettingsStore::Save() {
    std::lock_guard lock(mutex);
    // No load is needed here: dirty is only set after LoadIfNeeded, so a dirty map already
    // includes what the file held.
    if (!dirty)
        return {true, {}};
    Json root = Json::object();
    for (const auto& [key, value] : entries) {
        Json entry;
        // Tries the variant's alternatives in turn. The last branch assumes a string, so a new
        // alternative in Value needs its own branch here and in Parse.
        if (const int* i = std::get_if<int>(&value))
            entry = {{"type", "int"}, {"value", *i}};
        else if (const float* f = std::get_if<float>(&value))
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        else
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        root[key] = std::move(entry);
    }
    // Text that is not valid UTF-8 is written with replacement characters rather than failing the save.
    std::string text = root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
    std::string path = FilePath();
    // Written, it would be refused on the next start and every setting lost with it.
    if (text.size() > MaxFileBytes) {
        FileResult refused{false, path + ": not saved, the settings would be " + std::to_string(text.size()) +
                                      " bytes, over the read limit of " + std::to_string(MaxFileBytes) +
                                      " bytes; the previous file is kept"};
        Log::Error("Settings store: cannot save: " + refused.error);
        return refused;
    }
    // The folder may not exist yet; the write is attempted only if creating it succeeded.
    FileResult written = Files::CreateDirectories(folder.empty() ? Paths::PersistentDataPath() : folder);
    if (written)
        written = Files::WriteAtomically(path, text);
    if (!written) {
        Log::Error("Settings store: cannot save: " + written.error);
        return written;
    }
    // Reached only after a good write. The early returns above leave dirty set, which is what lets
    // a later Save retry.
    dirty = false;
    return written;
}

} // namespace Engine
