// Writes the seed corpus of the stream-reader fuzzer: streams from our own writer (short, with 2- and
// 3-byte length prefixes, null) and the layouts other writers use. Run it when the format code gains
// a layout, then commit the files: nrbf_seed_corpus fuzz/corpus/nrbf

#include "Engine/Serialization/Nrbf/NrbfWriter.h"
#include "Nrbf/NrbfForeignStreams.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool Save(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder + "/" + name + ".nrbf";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string library(NrbfTest::kLibraryName);
    const std::string cls(NrbfTest::kClassName);

    Engine::Nrbf::StringObject nullValue{library, cls, "St", ""};
    nullValue.valueIsNull = true;
    const std::pair<const char*, Engine::Nrbf::StringObject> own[] = {
        {"WriterSaveRecord",
         {library, cls, "St", "{\n    \"data\": [\n        \"{\\n    \\\"coins\\\": 0\\n}\"\n    ]\n}"}},
        {"WriterEmpty", {library, cls, "St", ""}},
        {"WriterUtf8TwoBytePrefix", {library, cls, "St", std::string(150, 'a') + "\xD0\xB2\xF0\x9F\x90\xBA"}},
        {"WriterThreeBytePrefix", {library, cls, "St", std::string(16384, 'z')}},
        {"WriterNull", nullValue},
    };
    bool ok = true;
    for (const auto& [name, object] : own) {
        const auto written = Engine::Nrbf::WriteStringObject(object);
        ok = written.ok && Save(folder, name, written.bytes) && ok;
    }
    for (const auto& foreign : NrbfTest::ForeignCases()) {
        ok = Save(folder, foreign.name, foreign.stream) && ok;
    }
    return ok ? 0 : 1;
}
