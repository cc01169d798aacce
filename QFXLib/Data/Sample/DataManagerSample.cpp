/*
 * Loads a settings object and its saved record, then writes the record back when the app pauses or
 * quits. Instance() runs Setup() when there is no object yet; Setup() reads the settings asset
 * first, because that object names the data file to load next. It then hooks the object to the
 * DDOL events, and both handlers end in SaveLocalData().
 */
#include "QFXLib/Data/Sample/DataManagerSample.h"

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "Engine/Content/Assets.h"
#include "Engine/Core/Callback.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "QFXLib/DDOL/DDOL.h"

#include <memory>

namespace QFX::BinaryData {

// Locking the weak pointer turns a signal that arrives after the instance is gone into a no-op,
// and keeps the object alive while its handler runs.
struct DataManagerSampleAccess {
    static void Pause(const std::weak_ptr<DataManagerSample>& weak, bool pause) {
        if (auto s = weak.lock())
            s->OnAppPause(pause);
    }
    static void Quit(const std::weak_ptr<DataManagerSample>& weak) {
        if (auto s = weak.lock())
            s->OnAppQuit();
    }
};

namespace {
std::shared_ptr<DataManagerSample> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.reset(); }), true);
} // namespace

DataManagerSample* DataManagerSample::Instance() {
    if (!instance)
        Setup();
    return instance.get();
}

void DataManagerSample::Setup() {
    (void)resetRegistered;
    instance = Engine::Assets::LoadSettings<DataManagerSample>(fileNameSO);
    if (!instance) {
        Engine::Log::Error("DataManagerSample: settings asset '" + std::string(fileNameSO) +
                           "' is missing or bad; using built-in defaults");
        instance = std::make_shared<DataManagerSample>();
    }
    LoadResult<LocalData> loaded = BinaryDataManager::LoadData<LocalData>(instance->dataFileName);
    if (loaded)
        instance->localData = std::move(loaded.data);
    else {
        // The record that came with the settings object stays in use, but SaveLocalData() returns
        // false from now on for this instance.
        instance->canSave = false;
        Engine::Log::Error("DataManagerSample: " + loaded.error +
                           "; the file is left as it is and not saved over");
    }

    // The callbacks hold a weak pointer because a shared one, stored in the DDOL events, would
    // keep the object alive after the reset callback drops it.
    std::weak_ptr<DataManagerSample> weak = instance;
    Common::DDOL* ddol = Common::DDOL::Instance();
    ddol->OnAppPauseE +=
        Engine::Callback<bool>::Bound(instance.get(), &DataManagerSample::OnAppPause,
                                      [weak](bool p) { DataManagerSampleAccess::Pause(weak, p); });
    ddol->OnAppQuitE += Engine::Callback<>::Bound(instance.get(), &DataManagerSample::OnAppQuit,
                                                  [weak] { DataManagerSampleAccess::Quit(weak); });
}

bool DataManagerSample::SaveLocalData() {
    Engine::Log::Info("Save data");
    if (!canSave) {
        Engine::Log::Error("DataManagerSample: not saving over the unreadable " +
                           BinaryDataManager::PathFile(dataFileName));
        return false;
    }
    Engine::FileResult saved = BinaryDataManager::SaveData(localData, dataFileName);
    if (!saved)
        Engine::Log::Error("DataManagerSample: " + saved.error);
    return saved.ok;
}

void DataManagerSample::OnAppPause(bool pause) {
    Engine::Log::Info(std::string("local data ") + (pause ? "True" : "False"));
    // Resuming is only logged; going to the background saves.
    if (pause)
        SaveLocalData();
}

void DataManagerSample::OnAppQuit() {
    SaveLocalData();
}

} // namespace QFX::BinaryData
