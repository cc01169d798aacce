// One save and one load of a full progress record (19 clothes, 20 pictures of 30 pieces) through the
// save container, on a real file in a scratch data folder, beside the same record through
// nlohmann-json with a plain write and read of a file in the same folder.

#include "DefaultAssets/Data/BinaryDataManager.h"
#include "DefaultAssets/Data/LocalData.h"
#include "DefaultAssets/Data/RecordText.h"
#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"
#include "Game/Script/Data/UserData.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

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

// A scratch data folder for one benchmark, removed when it ends.
struct ScratchFolder {
    std::string path = (std::filesystem::temp_directory_path() / "borrik-bench-XXXXXX").string();
    bool ok = mkdtemp(path.data()) != nullptr;
    ~ScratchFolder() {
        if (ok)
            std::filesystem::remove_all(path);
    }
};

void BM_SaveLoad(benchmark::State& state) {
    using QFX::BinaryData::BinaryDataManager;
    ScratchFolder dir;
    if (!dir.ok) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    Engine::Paths::SetPersistentDataPath(dir.path);
    const char* file = "/Duzu.qfx";
    if (!BinaryDataManager::LoadData<LocalData>(file).ok) {
        state.SkipWithError("cannot create the save file");
        return;
    }
    const UserData record = FullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // What LocalDataManager does on a save and on a start.
        LocalData local;
        local.data[0] = JsonTool::SerializeObject(record);
        if (!BinaryDataManager::SaveData(local, file).ok) {
            state.SkipWithError("save failed");
            break;
        }
        auto loaded = BinaryDataManager::LoadData<LocalData>(file);
        auto user = QFX::BinaryData::ReadRecordText<UserData>(loaded.data.data.at(0));
        if (!user.ok) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(user.value.picture.size());
        bytes = std::filesystem::file_size(BinaryDataManager::PathFile(file));
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    Engine::Paths::SetPersistentDataPath({});
}
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMicrosecond);

// The file operations of BM_SaveLoad alone, on the same bytes: the temporary file, one write, the
// fdatasync, the rename and one bounded read. What is left of BM_SaveLoad beyond
// this is the record's text.
void BM_SaveLoadFiles(benchmark::State& state) {
    using QFX::BinaryData::BinaryDataManager;
    ScratchFolder dir;
    if (!dir.ok) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    LocalData local;
    local.data[0] = JsonTool::SerializeObject(FullRecord());
    const std::string bytes = BinaryDataManager::Encode(JsonTool::SerializeObject(local)).bytes;
    const std::string path = dir.path + "/Duzu.qfx";
    for (auto _ : state) {
        if (!Engine::Files::WriteAtomically(path, bytes).ok) {
            state.SkipWithError("write failed");
            break;
        }
        Engine::FileReadResult read = Engine::Files::ReadBounded(path, BinaryDataManager::kMaxFileBytes);
        if (!read.ok) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(read.bytes.size());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveLoadFiles)->Unit(benchmark::kMicrosecond);

nlohmann::json PeerJsonOf(const UserData& u) {
    nlohmann::json pictures = nlohmann::json::array();
    for (const Picture& p : u.picture) {
        nlohmann::json pieces = nlohmann::json::array();
        for (const PicturePiece& piece : p.picturePiece)
            pieces.push_back({{"idPiece", piece.idPiece}, {"idColor", piece.idColor}});
        pictures.push_back({{"id", p.id}, {"picturePiece", std::move(pieces)}});
    }
    return {{"hasRateUs", u.hasRateUs}, {"countRateUs", u.countRateUs},
            {"isNew", u.isNew},         {"dataClothes", u.dataClothes},
            {"coin", u.coin},           {"picture", std::move(pictures)}};
}

UserData PeerRecordOf(const nlohmann::json& j) {
    UserData u;
    u.hasRateUs = j.at("hasRateUs").get<bool>();
    u.countRateUs = j.at("countRateUs").get<int>();
    u.isNew = j.at("isNew").get<bool>();
    u.dataClothes = j.at("dataClothes").get<std::vector<int>>();
    u.coin = j.at("coin").get<int>();
    for (const nlohmann::json& p : j.at("picture")) {
        Picture picture{p.at("id").get<int>(), {}};
        for (const nlohmann::json& piece : p.at("picturePiece"))
            picture.picturePiece.push_back({piece.at("idPiece").get<int>(), piece.at("idColor").get<int>()});
        u.picture.push_back(std::move(picture));
    }
    return u;
}

// The floor a save could reach with a general JSON library and no care for crashes: the record
// dumped and parsed by nlohmann-json, one plain write (no temporary file, no fsync) and one read.
void BM_SaveLoadPeer(benchmark::State& state) {
    ScratchFolder dir;
    if (!dir.ok) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    const std::string path = dir.path + "/Duzu.json";
    const UserData record = FullRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = PeerJsonOf(record).dump(4);
        int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool written =
            out >= 0 && ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (out >= 0)
            ::close(out);
        std::string back(text.size() + 1, '\0');
        int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = in >= 0 ? ::read(in, back.data(), back.size()) : -1;
        if (in >= 0)
            ::close(in);
        if (!written || got != static_cast<ssize_t>(text.size())) {
            state.SkipWithError("plain write or read failed");
            break;
        }
        back.resize(static_cast<std::size_t>(got));
        UserData user = PeerRecordOf(nlohmann::json::parse(back));
        benchmark::DoNotOptimize(user.picture.size());
        bytes = text.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveLoadPeer)->Unit(benchmark::kMicrosecond);

} // namespace
