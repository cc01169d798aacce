#pragma once
// How a service uses the save container: load the record once, save it when the app goes to the
// background or quits.

#include "Engine/Reflection/Codecs.h"
#include "QFXLib/Data/Sample/LocalData.h"

#include <string>
#include <string_view>

namespace QFX::BinaryData {

class DataManagerSample {
public:
    static constexpr std::string_view fileNameSO = "Data manager";

    static DataManagerSample* Instance();
    static void Setup();
    bool SaveLocalData();

    LocalData& GetLocalData() { return localData; }

    std::string dataFileName = "data.qfx";

    static void Describe(Engine::Fields<DataManagerSample>& f) {
        f.Field("dataFileName", &DataManagerSample::dataFileName);
        f.Field("localData", &DataManagerSample::localData);
    }

private:
    friend struct DataManagerSampleAccess;
    void OnAppPause(bool pause);
    void OnAppQuit();

    LocalData localData;
    // Cleared when the file exists but could not be read: saving would destroy it.
    bool canSave = true;
};

} // namespace QFX::BinaryData
