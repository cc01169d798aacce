#pragma once
// Lays out [MS-NRBF] records byte by byte, independently of Engine::Nrbf's writer, so tests (and the
// fuzz seed generator) can build streams the way other writers arrange them, or break them on purpose.

#include <cstdint>
#include <string_view>
#include <vector>

namespace NrbfTest {

// Record kind and type bytes as the format numbers them.
enum : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
};
enum : std::uint8_t { kTypePrimitive = 0, kTypeString = 1, kTypeObject = 2, kTypeClass = 4 };
enum : std::uint8_t { kPrimChar = 3, kPrimDecimal = 5, kPrimInt32 = 8 };

class StreamBuilder {
public:
    StreamBuilder& Byte(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    StreamBuilder& Bytes(std::vector<std::uint8_t> values) {
        bytes.insert(bytes.end(), values.begin(), values.end());
        return *this;
    }
    StreamBuilder& Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
        return *this;
    }
    // Length-prefixed string: 7-bit groups, low first, high bit = more follows.
    StreamBuilder& String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            Byte(length != 0 ? static_cast<std::uint8_t>(group | 0x80) : group);
        } while (length != 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    StreamBuilder& Header(std::int32_t rootId, std::int32_t headerId = -1) {
        return Byte(kHeader).Int32(rootId).Int32(headerId).Int32(1).Int32(0);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name) {
        return Byte(kLibrary).Int32(id).String(name);
    }
    // Class record with member types and one String member; its value record must follow.
    StreamBuilder& StringClass(std::int32_t id, std::string_view name, std::string_view member,
                               std::int32_t libraryId) {
        return Byte(kClassWithMembersAndTypes)
            .Int32(id)
            .String(name)
            .Int32(1)
            .String(member)
            .Byte(kTypeString)
            .Int32(libraryId);
    }
    StreamBuilder& ObjectString(std::int32_t id, std::string_view text) {
        return Byte(kObjectString).Int32(id).String(text);
    }
    StreamBuilder& Reference(std::int32_t id) { return Byte(kMemberReference).Int32(id); }
    StreamBuilder& Null() { return Byte(kObjectNull); }
    StreamBuilder& End() { return Byte(kMessageEnd); }

    std::vector<std::uint8_t> Build() const { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};

inline constexpr std::string_view kLibraryName =
    "Borrik, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kClassName = "QFX.BinaryData.BinaryDataManager+StringData";

} // namespace NrbfTest
