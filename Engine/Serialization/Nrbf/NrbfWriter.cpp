#include "Engine/Serialization/Nrbf/NrbfWriter.h"

#include "Engine/Serialization/Nrbf/NrbfFormat.h"
#include "Engine/Serialization/Nrbf/NrbfUtf8.h"

#include <string_view>

namespace Engine::Nrbf {
namespace {

void AppendByte(std::vector<std::uint8_t>& out, std::uint8_t value) {
    out.push_back(value);
}

void AppendRecordType(std::vector<std::uint8_t>& out, RecordType type) {
    AppendByte(out, static_cast<std::uint8_t>(type));
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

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

void AppendLengthPrefix(std::vector<std::uint8_t>& out, std::uint32_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
}

WriteResult WriteStringObject(const StringObject& object) {
    WriteResult result;
    const std::pair<std::string_view, const std::string*> fields[] = {{"library name", &object.libraryName},
                                                                      {"class name", &object.className},
                                                                      {"member name", &object.memberName},
                                                                      {"value", &object.value}};
    for (const auto& [field, text] : fields) {
        result.error = CheckString(field, *text);
        if (!result.error.empty()) {
            return result;
        }
    }

    std::vector<std::uint8_t>& out = result.bytes;
    out.reserve(64 + object.libraryName.size() + object.className.size() + object.memberName.size() +
                object.value.size());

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
    AppendInt32(out, 1);
    AppendString(out, object.memberName);
    AppendByte(out, static_cast<std::uint8_t>(BinaryType::String));
    AppendInt32(out, kWriterLibraryId);

    if (object.valueIsNull) {
        AppendRecordType(out, RecordType::ObjectNull);
    } else {
        AppendRecordType(out, RecordType::BinaryObjectString);
        AppendInt32(out, kWriterStringId);
        AppendString(out, object.value);
    }

    AppendRecordType(out, RecordType::MessageEnd);
    result.ok = true;
    return result;
}

} // namespace Engine::Nrbf
