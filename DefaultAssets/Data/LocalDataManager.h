#pragma once
// Owner of the player's progress for the whole run: loads it from the save file "/Duzu.qfx" on first
// use and writes it back when the app goes to the background, when it quits and when the app host is
// destroyed. Everyone else changes `userData` in place and never saves it.
//
// A save file that exists but cannot be read is never overwritten: it is moved aside under its name
// plus a time stamp, one error line says so, and the player starts with new-player values. If it
// cannot even be moved, nothing is written over it for the rest of the run.

#include "Engine/Reflection/Codecs.h"
#include "Game/Script/Data/UserData.h"

#include <memory>
#include <string>
#include <string_view>

class LocalDataManager {
public:
    static constexpr std::string_view kFileName = "/Duzu.qfx";
    static constexpr std::string_view kAssetName = "Data manager";

    // Set up on first use.
    static LocalDataManager* Instance();
    // Loads the settings asset, reads (or on a first run creates) the save file and registers the
    // save on pause with the relay host.
    static void Setup();

    // Replaces `userData` with the saved record. False when the file could not be read (it was then
    // handled as described above and `userData` holds new-player values).
    bool LoadLocalData();
    // Writes `userData` to the save file. False (with an error line) when it could not; the file on
    // disk is then the previous save, whole.
    bool SaveLocalData();

    // What a load makes of a save file's bytes: the container, the record text in it and the
    // progress record in that. `path` only names the file in the error.
    struct ProgressRead {
        bool ok = false;
        UserData userData;
        std::string error;
        explicit operator bool() const { return ok; }
    };
    static ProgressRead ReadProgress(std::string_view bytes, std::string_view path);

    // The progress record of this run. The asset's own value is only a starting point: it is
    // replaced by the saved record, or by new-player values when the file is unreadable.
    UserData userData;

    static void Describe(Engine::Fields<LocalDataManager>& f) {
        f.Field("userData", &LocalDataManager::userData);
    }

private:
    friend struct LocalDataManagerAccess;

    void OnAppPause(bool pause);
    void RecoverUnreadable(const std::string& error);

    // Cleared when an unreadable file is still in place; saving then would destroy it.
    bool canSave = true;
};
