// libFuzzer target for the save container's stream reader. Beyond "no crash, no leak, no UB", every
// accepted stream must survive a write and a second read unchanged, and every rejection must say why.

#include "Engine/Serialization/Nrbf/NrbfReader.h"
#include "Engine/Serialization/Nrbf/NrbfWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "nrbf fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = Engine::Nrbf::ReadStringObject({data, size});
    if (!read.ok) {
        if (read.error.empty()) {
            Broken("rejected a stream without saying why");
        }
        return 0;
    }
    if (read.endOffset == 0 || read.endOffset > size || data[read.endOffset - 1] != 0x0B) {
        Broken("end offset does not point just past a MessageEnd record");
    }
    const auto written = Engine::Nrbf::WriteStringObject(read.object);
    if (!written.ok) {
        Broken("the writer refused an object the reader produced");
    }
    const auto again = Engine::Nrbf::ReadStringObject(written.bytes);
    if (!again.ok || !(again.object == read.object) || again.endOffset != written.bytes.size()) {
        Broken("a written stream did not read back unchanged");
    }
    return 0;
}
