// Writes the seed corpus of the save-record fuzzer: save files as the app writes them (the new
// player's first file, the first save with the clothes' default locks, a played record, reserved
// values set) and one laid out by another writer. Run it when the record gains a field, then commit
// the files: save_seed_corpus fuzz/corpus/save

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Game/Script/Data/UserData.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using QFX::BinaryData::BinaryDataManager;

bool Save(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name + ".qfx";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string FileOf(const UserData& user) {
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(user);
    return BinaryDataManager::Encode(JsonTool::SerializeObject(local)).bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    LocalData fresh;
    fresh.SetupDefault();
    UserData defaults;
    defaults.dataClothes = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    UserData played = defaults;
    played.dataClothes[4] = 0;
    played.coin = 35;
    played.picture = {{0, {{0, 3}, {1, 0}, {2, 7}}}, {1, {{0, 1}}}};
    UserData reserved;
    reserved.hasRateUs = true;
    reserved.countRateUs = -2147483647 - 1;
    reserved.isNew = true;
    reserved.coin = 2147483647;

    bool ok = Save(folder, "NewPlayer", BinaryDataManager::Encode(JsonTool::SerializeObject(fresh)).bytes);
    ok = Save(folder, "FirstSaveWithDefaultLocks", FileOf(defaults)) && ok;
    ok = Save(folder, "Played", FileOf(played)) && ok;
    ok = Save(folder, "ReservedValuesAtTheirLimits", FileOf(reserved)) && ok;
    // Compact text, keys out of order and a missing key: what another writer of the format may send.
    ok = Save(folder, "CompactTextFromAnotherWriter",
              BinaryDataManager::Encode("{\"data\":[\"{\\\"coin\\\":3,\\\"dataClothes\\\":[1,0],"
                                        "\\\"picture\\\":[{\\\"picturePiece\\\":[{\\\"idColor\\\":2,"
                                        "\\\"idPiece\\\":0}],\\\"id\\\":0}]}\"]}")
                  .bytes) &&
         ok;
    return ok ? 0 : 1;
}
