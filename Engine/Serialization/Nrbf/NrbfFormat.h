#pragma once
// Wire constants of the .NET binary object stream ([MS-NRBF]) that the save container reads and
// writes. Only the values are here; NrbfWriter and NrbfReader hold the logic.

#include <cstdint>
#include <string_view>

namespace Engine::Nrbf {

// First byte of every record.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a member's type is described in a class record's member type info.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    // 4 is unused by the format.
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;
// A length prefix holds 0 .. 2^31 - 1 in at most five 7-bit groups.
inline constexpr std::uint32_t kMaxStringLength = 0x7FFFFFFF;
inline constexpr int kMaxLengthPrefixBytes = 5;

// Name of a record kind for error messages ("ClassWithId", "unknown record kind 99" is built by the
// caller when this returns an empty view).
std::string_view RecordTypeName(std::uint8_t value);

} // namespace Engine::Nrbf
