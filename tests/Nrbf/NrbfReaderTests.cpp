/*
 * Feeds the reader valid, shortened and damaged byte streams and checks the object, the end offset
 * or the error text it returns. Valid input comes from the project's own writer and from the
 * foreign layouts; damaged input is built record by record or by replacing bytes of a written
 * stream. Errors are matched by fragment, often with a byte offset, so a change to a message or to
 * a builder's layout shows up here. The allocation probe watches only the corrupt-length reads.
 */
#include "AllocationProbe.h"
#include "Engine/Serialization/Nrbf/NrbfReader.h"
#include "Engine/Serialization/Nrbf/NrbfWriter.h"
#include "NrbfForeignStreams.h"
#include "NrbfStreamBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace NrbfTest;
using Engine::Nrbf::ReadStringObject;
using Engine::Nrbf::StringObject;
using Engine::Nrbf::WriteStringObject;

// Writes one object with the project's names and the given value. It uses EXPECT because gtest's
// ASSERT macros work only in functions that return void, so after a failed write the caller still
// goes on with the returned bytes.
std::vector<std::uint8_t> Written(const std::string& value) {
    const auto written = WriteStringObject({std::string(kLibraryName), std::string(kClassName), "St", value});
    EXPECT_TRUE(written.ok) << written.error;
    return written.bytes;
}

TEST(NrbfReader, AcceptsStreamsLaidOutByOtherWriters) {
    for (const ForeignCase& c : ForeignCases()) {
        SCOPED_TRACE(c.name);
        const auto read = ReadStringObject(c.stream);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.object, c.expected);
        // The end offset must equal the stream's size, which shows that the reader went through to
        // MessageEnd and did not stop once it had the root's string.
        EXPECT_EQ(read.endOffset, c.stream.size());
    }
}

TEST(NrbfReader, StopsAtMessageEndAndIgnoresOldBytesAfterIt) {
    // A shorter save written over a longer one leaves the old tail in the file.
    const auto longer = Written(std::string(500, 'x'));
    auto file = Written("{}");
    const std::size_t shortSize = file.size();
    // Appends what the longer save has beyond the short one's length, as if the short one had
    // overwritten its beginning. The value is 498 characters shorter and its length prefix one
    // byte shorter, so 499 old bytes remain.
    file.insert(file.end(), longer.begin() + static_cast<std::ptrdiff_t>(shortSize), longer.end());
    file.push_back(0xFF); // not a record kind: must never be looked at

    const auto read = ReadStringObject(file);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.object.value, "{}");
    EXPECT_EQ(read.endOffset, shortSize);
}

// The two written values add cuts that the foreign streams may lack: the first ends in a two-byte
// UTF-8 character, and the second is 200 long, so its length prefix takes two bytes (0xC8 0x01)
// and can be cut in half.
TEST(NrbfReader, EveryTruncationIsAnError) {
    std::vector<std::vector<std::uint8_t>> streams = {Written("some text \xC3\xBC"),
                                                      Written(std::string(200, 'y'))};
    for (const ForeignCase& c : ForeignCases()) {
        streams.push_back(c.stream);
    }
    for (const auto& stream : streams) {
        // Runs from the empty stream to one byte short of the whole. The last cut loses only
        // MessageEnd and must fail too, although the object itself is complete.
        for (std::size_t size = 0; size < stream.size(); ++size) {
            const auto read = ReadStringObject(std::span(stream.data(), size));
            ASSERT_FALSE(read.ok) << "accepted a stream cut at " << size;
            EXPECT_NE(read.error.find("at byte"), std::string::npos) << read.error;
        }
    }
}

// A valid stream whose value length prefix is replaced.
struct LengthCase {
    const char* name;
    // The length as 7-bit groups, lowest first, with the high bit set on every byte but the last.
    std::vector<std::uint8_t> prefix;
    const char* fragment;
};

TEST(NrbfReader, CorruptLengthsAreErrorsWithoutLargeAllocations) {
    // Four bytes carry 28 bits, so a fifth byte of 0x07 adds three more and gives 2147483647, the
    // largest allowed, while 0x0F adds a 32nd bit. The over-long cases spell 0 in two bytes and 1
    // in four, where one byte would do.
    const LengthCase cases[] = {
        {"LargestLength",
         {0xFF, 0xFF, 0xFF, 0xFF, 0x07},
         "length 2147483647 of BinaryObjectString value at byte"},
        {"FifthGroupTooLarge", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "value exceeds 2147483647"},
        {"SixBytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "more than 5 bytes"},
        {"OverLongZero", {0x80, 0x00}, "over-long 7-bit encoding"},
        {"OverLongOne", {0x81, 0x80, 0x80, 0x00}, "over-long 7-bit encoding"},
        {"CutInsidePrefix", {0x80}, "truncated stream: length of BinaryObjectString value"},
    };
    const auto good = Written("abc");
    // Counted from the end: one byte for MessageEnd, three for "abc" and one for the length
    // itself. The assertion below confirms that the byte found there is 3.
    const std::size_t prefixAt = good.size() - 1 - 3 - 1;
    ASSERT_EQ(good[prefixAt], 3);
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> stream(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(prefixAt));
        stream.insert(stream.end(), c.prefix.begin(), c.prefix.end());
        // The cut case must end right after its continuation byte; with "abc" behind it, the 'a'
        // would be taken as the next group of the length.
        if (std::string_view(c.name) != "CutInsidePrefix") {
            stream.insert(stream.end(), {'a', 'b', 'c', 0x0B});
        }
        Engine::Nrbf::ReadResult read;
        std::size_t largest = 0;
        {
            // The probe lives only around the read. The checks below build strings of their own,
            // and those allocations must not count.
            AllocationProbe probe;
            read = ReadStringObject(stream);
            largest = probe.Largest();
        }
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.fragment), std::string::npos) << read.error;
        // The offset reported is where the length starts, not the byte inside it at which decoding
        // failed.
        EXPECT_NE(read.error.find("at byte " + std::to_string(prefixAt)), std::string::npos) << read.error;
        // The first case claims about 2 GB with only four bytes left, so the reader has to compare
        // a length with the remaining input before it reserves memory.
        EXPECT_LT(largest, 64u * 1024u);
    }
}

struct MalformedCase {
    const char* name;
    std::vector<std::uint8_t> stream;
    const char* fragment;
};

// Builds depth boxes, each the only member of the one before, followed by a normal root with the
// value "x". Depth must be at least 1, since the null would otherwise stand outside any object.
// Ids start at 100 to stay clear of the root and its string.
std::vector<std::uint8_t> Nested(int depth) {
    StreamBuilder b;
    b.Header(1).Library(2, "Lib");
    for (int i = 0; i < depth; ++i) {
        b.Byte(kClassWithMembersAndTypes)
            .Int32(100 + i)
            .String("Box")
            .Int32(1)
            .String("o")
            .Byte(kTypeObject)
            .Int32(2);
    }
    // The null fills the innermost box and thereby completes all the boxes around it, so the
    // root's record is back at the top level.
    return b.Null().StringClass(1, "C", "St", 2).ObjectString(3, "x").End().Build();
}

TEST(NrbfReader, MalformedStreamsAreClearErrors) {
    const std::string cls(kClassName);
    // The header takes 17 bytes and this library record 9, so the next record begins at byte 26.
    auto start = [] { return StreamBuilder().Header(1).Library(2, "Lib"); };
    // Offsets in the fragments follow from the record sizes. A root class with the 43-character
    // class name takes 61 bytes, so the record after it starts at 26 + 61 = 87. A string's kind
    // and id take 5 more, which puts its value at 92. Changing a name or a record before these
    // points moves the numbers.
    const MalformedCase cases[] = {
        {"Empty", {}, "truncated stream: serialization header at byte 0"},
        {"NoHeader", StreamBuilder().Library(2, "Lib").End().Build(),
         "does not begin with a SerializedStreamHeader record (found BinaryLibrary at byte 0)"},
        {"Version2", StreamBuilder().Byte(kHeader).Int32(1).Int32(-1).Int32(2).Int32(0).End().Build(),
         "unsupported stream version 2.0"},
        {"UnknownRecordKind", StreamBuilder().Header(1).Byte(99).Build(),
         "unknown record kind 99 at byte 17"},
        {"UnsupportedRecordKind", StreamBuilder().Header(1).Byte(kBinaryArray).Build(),
         "unsupported record kind BinaryArray at byte 17"},
        {"SecondHeader", StreamBuilder().Header(1).Header(1).End().Build(),
         "second SerializedStreamHeader record at byte 17"},
        {"NullOutsideObject", StreamBuilder().Header(1).Null().End().Build(),
         "ObjectNull record at byte 17 stands outside"},
        {"MissingMessageEnd", start().StringClass(1, cls, "St", 2).ObjectString(3, "v").Build(),
         "truncated stream: record kind at byte"},
        {"MissingRoot", start().StringClass(4, cls, "St", 2).ObjectString(3, "v").End().Build(),
         "names root object id 1, which the stream never defines"},
        {"RootIsString", start().ObjectString(1, "v").End().Build(), "root object 1 at byte 26 is a string"},
        {"DanglingReference", start().StringClass(1, cls, "St", 2).Reference(77).End().Build(),
         "MemberReference at byte 87 refers to object id 77, which the stream never defines"},
        {"NonPositiveReference", start().StringClass(1, cls, "St", 2).Reference(0).End().Build(),
         "refers to id 0, but referenced ids are positive"},
        {"ReferenceToClass",
         start()
             .StringClass(5, "Other", "s", 2)
             .Null()
             .StringClass(1, cls, "St", 2)
             .Reference(5)
             .End()
             .Build(),
         "refers to object 5, which is not a string"},
        {"TwoMembers",
         start()
             .Byte(kClassWithMembersAndTypes)
             .Int32(1)
             .String(cls)
             .Int32(2)
             .String("St")
             .String("X")
             .Byte(kTypeString)
             .Byte(kTypeString)
             .Int32(2)
             .Null()
             .Null()
             .End()
             .Build(),
         "has 2 members, expected one string member"},
        {"MemberTypedPrimitive",
         start()
             .Byte(kClassWithMembersAndTypes)
             .Int32(1)
             .String(cls)
             .Int32(1)
             .String("St")
             .Byte(kTypePrimitive)
             .Byte(kPrimInt32)
             .Int32(2)
             .Int32(5)
             .End()
             .Build(),
         "member 'St' of root class 'QFX.BinaryData.BinaryDataManager+StringData' at byte 26 is typed "
         "Primitive"},
        {"ClassWhereStringExpected",
         start().StringClass(1, cls, "St", 2).StringClass(3, "Inner", "s", 2).Null().End().Build(),
         "ClassWithMembersAndTypes record at byte 87 where a string is expected"},
        {"BadBinaryType",
         start()
             .Byte(kClassWithMembersAndTypes)
             .Int32(1)
             .String(cls)
             .Int32(1)
             .String("St")
             .Byte(9)
             .Int32(2)
             .End()
             .Build(),
         "bad BinaryType value 9 for member 'St'"},
        {"BadPrimitiveType",
         start()
             .Byte(kClassWithMembersAndTypes)
             .Int32(1)
             .String(cls)
             .Int32(1)
             .String("St")
             .Byte(kTypePrimitive)
             .Byte(18)
             .Int32(2)
             .End()
             .Build(),
         "bad PrimitiveType value 18"},
        {"NegativeMemberCount",
         start().Byte(kClassWithMembersAndTypes).Int32(1).String(cls).Int32(-1).End().Build(),
         "member count -1 of class"},
        {"HugeMemberCount",
         start().Byte(kClassWithMembersAndTypes).Int32(1).String(cls).Int32(4000).End().Build(),
         "4000 member names of class"},
        {"UndefinedLibrary", start().StringClass(1, cls, "St", 9).ObjectString(3, "v").End().Build(),
         "names library id 9 that no earlier BinaryLibrary defines"},
        {"DuplicateLibrary", start().Library(2, "Again").End().Build(),
         "BinaryLibrary at byte 26 reuses library id 2"},
        {"DuplicateObjectId", start().StringClass(1, cls, "St", 2).ObjectString(1, "v").End().Build(),
         "BinaryObjectString at byte 87 reuses object id 1"},
        {"UnknownMetadata", start().Byte(kClassWithId).Int32(1).Int32(8).ObjectString(3, "v").End().Build(),
         "ClassWithId at byte 26 refers to class metadata id 8"},
        {"MessageEndInsideObject", start().StringClass(1, cls, "St", 2).End().Build(),
         "MessageEnd at byte 87 before all members were read"},
        {"InvalidUtf8Value", start().StringClass(1, cls, "St", 2).ObjectString(3, "a\xC3").End().Build(),
         "BinaryObjectString value at byte 92 is not valid UTF-8"},
        {"NestedTooDeep", Nested(40), "nests objects deeper than 32 levels"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadStringObject(c.stream);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.fragment), std::string::npos) << read.error;
        // A failed read must return an untouched object, even when the fault comes after some of
        // its fields could already be read.
        EXPECT_EQ(read.object, StringObject{});
    }
}

// The counterpart of the NestedTooDeep case: 30 levels stay under the limit of 32 where 40 exceed
// it. Getting "x" also shows that the reader finds the root after leaving the nested boxes.
TEST(NrbfReader, NestingWithinTheLimitIsRead) {
    const auto read = ReadStringObject(Nested(30));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.object.value, "x");
}

} // namespace
