/*
 * Keeps the player's progress in memory in one shared manager, loads it when the manager is first
 * asked for, and writes it back on a save call or when the app pauses. Progress passes through two
 * layers: the container yields a LocalData, whose element 0 is itself JSON text for UserData. If a
 * file exists but either layer cannot be read, it is moved aside and a new player starts; if the
 * move fails, saving is refused so that the file is not overwritten.
 */
#include "DefaultAssets/Data/LocalDataManager.h"

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/RecordText.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Content/Assets.h"
#include "Engine/Core/Callback.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Storage/Files.h"
#include "QFXLib/DDOL/DDOL.h"

using QFX::BinaryData::BinaryDataManager;

// Passes a pause event on to the manager. Locking the weak link keeps the manager alive during the
// call, and an event that arrives after a reset does nothing.
struct LocalDataManagerAccess {
    static void OnAppPause(const std::weak_ptr<LocalDataManager>& weak, bool pause) {
        if (auto manager = weak.lock())
            manager->OnAppPause(pause);
    }
};

namespace {
// The loaded asset; the relay host holds only a weak link to it.
std::shared_ptr<LocalDataManager> instance;
// The comma expression registers the reset while statics are initialized and yields true. After a
// reset the next Instance() builds a new manager and loads the progress again.
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.reset(); }), true);

// Element 0 of the saved record, parsed.
LocalDataManager::ProgressRead ProgressOf(const LocalData& local, std::string_view path) {
    LocalDataManager::ProgressRead r;
    // A file may hold an empty list, so element 0 is not certain to exist.
    if (local.data.empty()) {
        r.error = std::string(path) + ": the save holds no progress record";
        return r;
    }
    JsonTool::Result<UserData> parsed = QFX::BinaryData::ReadRecordText<UserData>(local.data[0]);
    if (!parsed) {
        r.error = std::string(path) + ": the progress record does not parse: " + parsed.error;
        return r;
    }
    r.ok = true;
    r.userData = std::move(parsed.value);
    return r;
}

// Error texts may hold one line per bad field; the report stays one line.
std::string OneLine(std::string text) {
    // The search goes on from the replaced spot, which no longer holds a line break, so the loop
    // ends: "a\nb" becomes "a; b".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}
} // namespace

// The first call may read and write files, through Setup. The pointer is not owned by the caller
// and stops being valid when the statics are reset.
LocalDataManager* LocalDataManager::Instance() {
    if (!instance)
        Setup();
    return instance.get();
}

void LocalDataManager::Setup() {
    (void)resetRegistered;
    // The asset carries nothing the manager needs to work, so progress is kept without it.
    if (Engine::Assets::FindFile(kAssetName, {".json"}).empty()) {
        // A missing asset is only a warning, one with bad fields an error. Either way instance is
        // set afterwards, which the code below relies on.
        Engine::Log::Warning("LocalDataManager: settings asset '" + std::string(kAssetName) +
                             "' not found; using built-in defaults");
        instance = std::make_shared<LocalDataManager>();
    } else if (!(instance = Engine::Assets::LoadSettings<LocalDataManager>(kAssetName))) {
        Engine::Log::Error("LocalDataManager: settings asset '" + std::string(kAssetName) +
                           "' has bad fields (above); using built-in defaults");
        instance = std::make_shared<LocalDataManager>();
    }
    // The result can be dropped, because LoadLocalData sets userData on each of its paths.
    instance->LoadLocalData();

    // The callback captures a weak link, so the subscription does not keep the manager alive after
    // a reset.
    std::weak_ptr<LocalDataManager> weak = instance;
    QFX::Common::DDOL::Instance()->OnAppPauseE +=
        Engine::Callback<bool>::Bound(instance.get(), &LocalDataManager::OnAppPause, [weak](bool pause) {
            LocalDataManagerAccess::OnAppPause(weak, pause);
        });
}

// False means the player starts anew because of a fault. A first launch is not one: LoadData
// creates the default file and its record is then parsed like a saved one.
bool LocalDataManager::LoadLocalData() {
    QFX::BinaryData::LoadResult<LocalData> loaded = BinaryDataManager::LoadData<LocalData>(kFileName);
    const std::string path = BinaryDataManager::PathFile(kFileName);
    std::string error;
    if (!loaded) {
        if (!Engine::Files::Exists(path)) {
            // No file and none could be created: nothing to protect, the next save tries again.
            Engine::Log::Error("LocalDataManager: " + OneLine(loaded.error));
            userData = UserData{};
            return false;
        }
        error = loaded.error;
    } else {
        ProgressRead progress = ProgressOf(loaded.data, path);
        if (progress) {
            userData = std::move(progress.userData);
            return true;
        }
        error = std::move(progress.error);
    }
    RecoverUnreadable(error);
    return false;
}

// Runs the same two layers on bytes already in memory, without touching userData or any file; path
// only names the source in errors.
LocalDataManager::ProgressRead LocalDataManager::ReadProgress(std::string_view bytes, std::string_view path) {
    QFX::BinaryData::LoadResult<LocalData> local = BinaryDataManager::ReadData<LocalData>(bytes, path);
    if (!local) {
        ProgressRead r;
        r.error = std::move(local.error);
        return r;
    }
    return ProgressOf(local.data, path);
}

void LocalDataManager::RecoverUnreadable(const std::string& error) {
    const std::string path = BinaryDataManager::PathFile(kFileName);
    // Set before the move is tried, so the manager holds a usable new player whichever way it
    // ends.
    userData = UserData{};
    Engine::FileMoveResult moved = Engine::Files::MoveAside(path);
    if (!moved) {
        // The unreadable file is still in place and a save would replace it, so SaveLocalData has
        // to refuse from here on.
        canSave = false;
        Engine::Log::Error("LocalDataManager: " + OneLine(error) + "; it could not be moved aside (" +
                           OneLine(moved.error) + "), so this run starts as a new player and saves nothing");
        return;
    }
    Engine::Log::Error("LocalDataManager: " + OneLine(error) + "; moved it aside to " + moved.newPath +
                       " and starting as a new player");
    // The path is free now, so LoadData takes its no-file branch and writes a default container.
    // This is needed because SaveData refuses to write where no file exists. The loaded data is
    // not used, as userData is already new.
    QFX::BinaryData::LoadResult<LocalData> fresh = BinaryDataManager::LoadData<LocalData>(kFileName);
    if (!fresh)
        Engine::Log::Error("LocalDataManager: " + OneLine(fresh.error));
}

bool LocalDataManager::SaveLocalData() {
    const std::string path = BinaryDataManager::PathFile(kFileName);
    if (!canSave) {
        Engine::Log::Error("LocalDataManager: not saving over the unreadable file " + path);
        return false;
    }
    LocalData localData;
    // A new LocalData starts with one element, so index 0 exists. The progress becomes JSON text
    // held as a string inside the outer JSON record.
    localData.data[0] = JsonTool::SerializeObject(userData);
    Engine::FileResult saved = BinaryDataManager::SaveData(localData, kFileName);
    if (!saved) {
        Engine::Log::Error("LocalDataManager: " + OneLine(saved.error));
        return false;
    }
    return true;
}

// Only entering a pause saves; resuming does nothing. A failed save has already been logged by
// SaveLocalData.
void LocalDataManager::OnAppPause(bool pause) {
    if (pause)
        SaveLocalData();
}
