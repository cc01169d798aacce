#pragma once
// The key-value settings store: typed int, float and string entries kept in memory and written whole
// to "settings.json" in the persistent data folder. The file is read on the first access, not at
// construction, so a data folder chosen at start-up (--data-dir) is honoured.
//
// Set* only changes memory; Save() writes. The engine saves when the app goes to the background and
// when it quits, and a store that is destroyed saves what it still holds. A write on every Set would
// put a disk sync on the main thread each time an ad counter moves.

#include "Engine/Storage/Files.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace Engine {

class SettingsStore {
public:
    // Largest settings file that is read back; a larger one is treated as damaged.
    static constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
    static constexpr const char* FileName = "settings.json";

    // The app's store, in the persistent data folder. Lives until the process ends (never
    // destroyed, so it does not save by itself at exit: the engine calls Save when the app quits).
    static SettingsStore& Instance();

    // A store kept in the given folder; an empty folder means the persistent data folder.
    explicit SettingsStore(std::string folder = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A getter returns the default when the key is missing or holds another type.
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = {});
    // A setter replaces the entry whatever type it had.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file atomically when something changed since the last save or load. Errors are
    // also written to the log; the entries stay in memory so a later Save can retry.
    FileResult Save();

    std::string FilePath() const;

    using Value = std::variant<int, float, std::string>;

private:
    void LoadIfNeeded();
    template <class T> T Get(const std::string& key, T defaultValue);
    void Set(const std::string& key, Value value);

    std::string folder;
    std::mutex mutex;
    std::map<std::string, Value> entries;
    bool loaded = false;
    bool dirty = false;
};

} // namespace Engine
