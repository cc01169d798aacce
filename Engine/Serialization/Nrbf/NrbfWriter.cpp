/*
 * Builds the stream either in a fresh vector or around a value already sitting in the caller's
 * buffer. Both routes check the strings first and then share AppendHead, so the records before the
 * value are the same bytes either way. For the in-place route a caller asks HeadRoom for the
 * space, builds the value after that many bytes, and then calls FrameStringObject.
 */
#include "Engine/Serialization/Nrbf/NrbfWriter.h"

#include "Engine/Serialization/Nrbf/NrbfFormat.h"
#include "Engine/Serialization/Nrbf/NrbfUtf8.h"

#include <algorithm>
#include <string_view>

namespace Engine::Nrbf {
namespace {

void AppendByte(std::vector<std::uint8_t>& out, std::uint8_t value) {
    out.push_back(value);
}

void AppendRecordType(std::vector<std::uint8_t>& out, RecordType type) {
    AppendByte(out, static_cast<std::uint8_t>(type));
}

// Low byte first whatever the host's byte order; going through unsigned makes -1 come out as FF FF
// FF FF.
void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

// The narrowing cast relies on CheckString having already bounded the size.
void AppendString(std::vector<std::uint8_t>& out, std::string_view text) {
    AppendLengthPrefix(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Empty when the text can be written as a length-prefixed string.
std::string CheckString(std::string_view field, std::string_view text) {
    if (text.size() > kMaxStringLength) {
        return "nrbf write: " + std::string(field) + " is " + std::to_string(text.size()) +
               " bytes, longer than a length prefix can hold (" + std::to_string(kMaxStringLength) + ")";
    }
    const std::size_t bad = FindInvalidUtf8(text);
    if (bad != std::string_view::npos) {
        return "nrbf write: " + std::string(field) + " is not valid UTF-8 (byte " + std::to_string(bad) + ")";
    }
    return {};
}

} // namespace

// Each byte carries seven bits, with the top bit set while more follow: 300 gives AC 02, and 0
// gives a single 00.
void AppendLengthPrefix(std::vector<std::uint8_t>& out, std::uint32_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
}

namespace {

// Empty when the names can be written; the first one that cannot is named otherwise.
std::string CheckNames(const StringObject& object) {
    const std::pair<std::string_view, const std::string*> fields[] = {{"library name", &object.libraryName},
                                                                      {"class name", &object.className},
                                                                      {"member name", &object.memberName}};
    for (const auto& [field, text] : fields) {
        std::string error = CheckString(field, *text);
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

// Every record before the member's value: header, library, class, and the value's record up to
// and including its length prefix (or the ObjectNull record in its place).
void AppendHead(std::vector<std::uint8_t>& out, const StringObject& object, std::uint32_t valueLength) {
    AppendRecordType(out, RecordType::SerializedStreamHeader);
    AppendInt32(out, kWriterRootId);
    AppendInt32(out, kWriterHeaderId);
    AppendInt32(out, kMajorVersion);
    AppendInt32(out, kMinorVersion);

    AppendRecordType(out, RecordType::BinaryLibrary);
    AppendInt32(out, kWriterLibraryId);
    AppendString(out, object.libraryName);

    AppendRecordType(out, RecordType::ClassWithMembersAndTypes);
    AppendInt32(out, kWriterRootId);
    AppendString(out, object.className);
    // The member count; exactly one name and one type byte must follow it, before the library id.
    AppendInt32(out, 1);
    AppendString(out, object.memberName);
    AppendByte(out, static_cast<std::uint8_t>(BinaryType::String));
    AppendInt32(out, kWriterLibraryId);

    // A null member is one record byte with no id or length, so valueLength is ignored.
    if (object.valueIsNull) {
        AppendRecordType(out, RecordType::ObjectNull);
    } else {
        AppendRecordType(out, RecordType::BinaryObjectString);
        AppendInt32(out, kWriterStringId);
        AppendLengthPrefix(out, valueLength);
    }
}

} // namespace

WriteResult WriteStringObject(const StringObject& object) {
    WriteResult result;
    result.error = CheckNames(object);
    if (result.error.empty()) {
        result.error = CheckString("value", object.value);
    }
    if (!result.error.empty()) {
        return result;
    }

    std::vector<std::uint8_t>& out = result.bytes;
    // The fixed fields take at most 42 bytes and four length prefixes at most 20, so 64 plus the
    // text avoids any regrowth.
    out.reserve(64 + object.libraryName.size() + object.className.size() + object.memberName.size() +
                object.value.size());
    AppendHead(out, object, static_cast<std::uint32_t>(object.value.size()));
    if (!object.valueIsNull) {
        out.insert(out.end(), object.value.begin(), object.value.end());
    }
    AppendRecordType(out, RecordType::MessageEnd);
    result.ok = true;
    return result;
}

// Measures a real head built with the largest length, whose prefix is the longest, so a shorter
// value can only need less. Names with valueIsNull set would measure the ObjectNull form, which
// FrameStringObject refuses.
std::size_t HeadRoom(const StringObject& names) {
    std::vector<std::uint8_t> head;
    AppendHead(head, names, kMaxStringLength);
    return head.size();
}

FrameResult FrameStringObject(std::string& buffer, std::size_t room, const StringObject& names) {
    FrameResult result;
    result.error = CheckNames(names);
    if (!result.error.empty()) {
        return result;
    }
    // Must come before the subtraction below, which would wrap if room exceeded the buffer. Equal
    // sizes pass and mean an empty value.
    if (names.valueIsNull || room > buffer.size()) {
        result.error = "nrbf write: no value after the room for the records before it";
        return result;
    }
    const std::size_t length = buffer.size() - room;
    if (length > kMaxStringLength) {
        result.error = "nrbf write: value is " + std::to_string(length) +
                       " bytes, longer than a length prefix can hold (" + std::to_string(kMaxStringLength) +
                       ")";
        return result;
    }
    // Built aside because its size, which varies with the length prefix, decides where it starts.
    // The buffer stays untouched until every check has passed.
    std::vector<std::uint8_t> head;
    head.reserve(room);
    AppendHead(head, names, static_cast<std::uint32_t>(length));
    if (head.size() > room) {
        result.error = "nrbf write: the records before the value need " + std::to_string(head.size()) +
                       " bytes, the room left for them is " + std::to_string(room);
        return result;
    }
    // Aligned to the end of the room so that the head touches the value: with room 100 and a
    // 96-byte head, start is 4 and bytes 0 to 3 are left over.
    result.start = room - head.size();
    std::copy(head.begin(), head.end(), buffer.begin() + static_cast<std::ptrdiff_t>(result.start));
    // May reallocate the buffer, so pointers and views into it from before the call can be invalid
    // afterwards.
    buffer.push_back(static_cast<char>(RecordType::MessageEnd));
    result.ok = true;
    return result;
}

} // namespace Engine::Nrbf
