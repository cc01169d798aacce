#pragma once
// Writes a StringObject as one complete [MS-NRBF] stream, laid out record for record as the .NET
// binary formatter lays out an instance of a class with one string member: serialisation header,
// BinaryLibrary, ClassWithMembersAndTypes, the member's BinaryObjectString (or ObjectNull), MessageEnd.

#include "Engine/Serialization/Nrbf/NrbfStringObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Nrbf {

// Ids the writer uses; the same numbering the .NET formatter gives such an object.
inline constexpr std::int32_t kWriterRootId = 1;
inline constexpr std::int32_t kWriterHeaderId = -1;
inline constexpr std::int32_t kWriterLibraryId = 2;
inline constexpr std::int32_t kWriterStringId = 3;

struct WriteResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    // What could not be written, when !ok.
    std::string error;
};

// Fails (and writes nothing) when a string is not UTF-8 or is longer than a length prefix can hold,
// so every stream it returns reads back with ReadStringObject.
WriteResult WriteStringObject(const StringObject& object);

// A stream around a long value built in place, so the value is never copied: `buffer` holds `room`
// bytes of anything, then the value. The records before the value are written at the end of the
// room and MessageEnd after the value; the stream is buffer[start, end). The names are checked as
// WriteStringObject checks them, the value is not: the caller builds it as UTF-8 (the JSON writer's
// text always is). Fails when the room is too small or the value too long for a length prefix.
struct FrameResult {
    bool ok = false;
    std::size_t start = 0;
    std::string error;
};
FrameResult FrameStringObject(std::string& buffer, std::size_t room, const StringObject& names);
// The room FrameStringObject needs before a value of any length for these names (`value` is unused).
std::size_t HeadRoom(const StringObject& names);

// Appends the variable-length 7-bit encoding of a string length (1 to 5 bytes, low group first).
void AppendLengthPrefix(std::vector<std::uint8_t>& out, std::uint32_t length);

} // namespace Engine::Nrbf
