/*
 * Builds byte streams that each hold one string object in a different but valid layout, paired
 * with the object a reader must get from them. Each stream is assembled record by record with
 * StreamBuilder, so the order of the calls is the order of the bytes. The root is the object whose
 * id the header names, and it need not be the first object in the stream.
 */
#pragma once
// The same object laid out the way other writers (the .NET formatter among them) may arrange it:
// other ids, another library name, records in another order, the string by reference or null, class
// metadata reused or given without member types. Shared by the reader tests and the fuzz seed corpus.

#include "Engine/Serialization/Nrbf/NrbfStringObject.h"
#include "NrbfStreamBuilder.h"

#include <string>
#include <vector>

namespace NrbfTest {

using Engine::Nrbf::StringObject;

// A full assembly name with commas and spaces; a reader must hand it back whole as the object's
// library.
inline const std::string kOtherLibrary =
    "Other.Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef";

// One layout with its expected result. The name labels a failure, and the stream is complete up to
// its MessageEnd, so a reader should consume every byte.
struct ForeignCase {
    const char* name;
    std::vector<std::uint8_t> stream;
    // Given in the order library, class, member, value; a fifth entry of true marks a null string,
    // which keeps it apart from an empty one. The library is empty for the system classes, whose
    // records carry no library id.
    StringObject expected;
};

// Returns a new list on each call. In the metadata case the header names root 4: object 1 comes
// first with "first", then a ClassWithId record gives object 4 the layout of class 1, so the
// answer is "second".
inline std::vector<ForeignCase> ForeignCases() {
    const std::string cls(kClassName);
    // The last case makes a reader step over an unrelated object before the root. Its primitive
    // values stand in the stream without record kinds: four bytes for 123, three UTF-8 bytes for
    // one char, and a length-prefixed text for the decimal. One misjudged width would shift every
    // record after it. The root's string then refers back to object 12, which was read inside the
    // nested object.
    return {
        {"OtherIdsAndLibrary",
         StreamBuilder()
             .Header(7, 0)
             .Library(42, kOtherLibrary)
             .StringClass(7, cls, "St", 42)
             .ObjectString(99, "v")
             .End()
             .Build(),
         {kOtherLibrary, cls, "St", "v"}},
        {"ReferenceToEarlierStringAndLateLibrary",
         StreamBuilder()
             .Header(1)
             .ObjectString(5, "shared")
             .Library(3, kOtherLibrary)
             .StringClass(1, cls, "St", 3)
             .Reference(5)
             .End()
             .Build(),
         {kOtherLibrary, cls, "St", "shared"}},
        {"ForwardReferenceToLaterString",
         StreamBuilder()
             .Header(1)
             .Library(2, "Lib")
             .StringClass(1, cls, "St", 2)
             .Reference(9)
             .ObjectString(9, "later")
             .End()
             .Build(),
         {"Lib", cls, "St", "later"}},
        {"NullString",
         StreamBuilder().Header(1).Library(2, "Lib").StringClass(1, cls, "St", 2).Null().End().Build(),
         {"Lib", cls, "St", "", true}},
        {"ClassWithIdReusesEarlierMetadata",
         StreamBuilder()
             .Header(4)
             .Library(2, "Lib")
             .StringClass(1, cls, "St", 2)
             .ObjectString(3, "first")
             .Byte(kClassWithId)
             .Int32(4)
             .Int32(1)
             .ObjectString(5, "second")
             .End()
             .Build(),
         {"Lib", cls, "St", "second"}},
        {"ClassWithMembersWithoutTypes",
         StreamBuilder()
             .Header(1)
             .Library(2, "Lib")
             .Byte(kClassWithMembers)
             .Int32(1)
             .String(cls)
             .Int32(1)
             .String("St")
             .Int32(2)
             .ObjectString(3, "untyped")
             .End()
             .Build(),
         {"Lib", cls, "St", "untyped"}},
        {"SystemClassWithMembersAndTypes",
         StreamBuilder()
             .Header(1)
             .Byte(kSystemClassWithMembersAndTypes)
             .Int32(1)
             .String("System.Holder")
             .Int32(1)
             .String("St")
             .Byte(kTypeString)
             .ObjectString(2, "sys")
             .End()
             .Build(),
         {"", "System.Holder", "St", "sys"}},
        {"SystemClassWithMembers",
         StreamBuilder()
             .Header(1)
             .Byte(kSystemClassWithMembers)
             .Int32(1)
             .String("System.Holder")
             .Int32(1)
             .String("St")
             .Null()
             .End()
             .Build(),
         {"", "System.Holder", "St", "", true}},
        {"OtherObjectWithPrimitiveAndNestedMembersBeforeRoot",
         StreamBuilder()
             .Header(1)
             .Library(2, "Lib")
             .Byte(kClassWithMembersAndTypes)
             .Int32(10)
             .String("Other")
             .Int32(4)
             .String("n")
             .String("c")
             .String("d")
             .String("o")
             .Byte(kTypePrimitive)
             .Byte(kTypePrimitive)
             .Byte(kTypePrimitive)
             .Byte(kTypeClass)
             .Byte(kPrimInt32)
             .Byte(kPrimChar)
             .Byte(kPrimDecimal)
             .String("Inner")
             .Int32(2) // library of the member's class
             .Int32(2) // library of the class
             .Int32(123)
             .Bytes({0xE2, 0x82, 0xAC})
             .String("1.5")
             .StringClass(11, "Inner", "s", 2)
             .ObjectString(12, "inner")
             .StringClass(1, cls, "St", 2)
             .Reference(12)
             .End()
             .Build(),
         {"Lib", cls, "St", "inner"}},
    };
}

} // namespace NrbfTest
