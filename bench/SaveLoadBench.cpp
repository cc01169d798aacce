// One save and one load of a full progress record (19 clothes, 20 pictures of 30 pieces) through the
// save container, on a real file in a scratch data folder.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Storage/Paths.h"
#include "Game/Script/Data/UserData.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

UserData FullRecord() {
    UserData u;
    u.dataClothes = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    u.coin = 1234;
    for (int p = 0; p < 20; ++p) {
        Picture picture{p, {}};
        for (int k = 0; k < 30; ++k)
            picture.picturePiece.push_back({k, (p + k) % 11});
        u.picture.push_back(std::move(picture));
    }
    return u;
}

void BM_SaveLoad(benchmark::State& state) {
    using QFX::BinaryData::BinaryDataManager;
    std::string dir = (std::filesystem::temp_directory_path() / "borrik-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    Engine::Paths::SetPersistentDataPath(dir);
    const char* file = "/Duzu.qfx";
    if (!BinaryDataManager::LoadData<LocalData>(file).ok) {
        state.SkipWithError("cannot create the save file");
        return;
    }
    const UserData record = FullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        LocalData local;
        local.data[0] = JsonTool::SerializeObject(record);
        if (!BinaryDataManager::SaveData(local, file).ok) {
            state.SkipWithError("save failed");
            break;
        }
        auto loaded = BinaryDataManager::LoadData<LocalData>(file);
        auto user = JsonTool::DeserializeObject<UserData>(loaded.data.data.at(0));
        if (!user.ok) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(user.value.picture.size());
        bytes = std::filesystem::file_size(BinaryDataManager::PathFile(file));
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    Engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMicrosecond);

} // namespace
