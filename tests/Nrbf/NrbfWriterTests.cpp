/*
 * Pins the exact bytes of a one-string object stream and checks that writing, reading and in-place
 * framing agree on them. One small stream is compared with bytes worked out by hand. The
 * parameterized cases then send a value through WriteStringObject, check its length prefix, read
 * it back with ReadStringObject and frame it with FrameStringObject, expecting the same bytes by
 * either route. The remaining tests cover a null value and the inputs that must be refused with a
 * telling error.
 */
#include "Engine/Serialization/Nrbf/NrbfReader.h"
#include "Engine/Serialization/Nrbf/NrbfWriter.h"
#include "NrbfStreamBuilder.h"

#include <gtest/gtest.h>

namespace {

using Engine::Nrbf::ReadStringObject;
using Engine::Nrbf::StringObject;
using Engine::Nrbf::WriteStringObject;

// Uses realistic library and class names so that the head in front of the value has a realistic
// length; only the value differs between cases.
StringObject Carrier(std::string value) {
    return {std::string(NrbfTest::kLibraryName), std::string(NrbfTest::kClassName), "St", std::move(value)};
}

TEST(NrbfWriter, SmallStreamMatchesHandDerivedBytes) {
    const auto written = WriteStringObject({"L", "C", "St", "hi"});
    ASSERT_TRUE(written.ok) << written.error;
    // Integers are four bytes, lowest first, so header id -1 is four 0xFF bytes. Text carries its
    // byte length in front: 0x02 before "hi".
    const std::vector<std::uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, // header: root 1, header id -1
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // version 1.0
        0x0C, 0x02, 0x00, 0x00, 0x00, 0x01, 'L',              // BinaryLibrary 2 "L"
        0x05, 0x01, 0x00, 0x00, 0x00, 0x01, 'C',              // ClassWithMembersAndTypes 1 "C"
        0x01, 0x00, 0x00, 0x00, 0x02, 'S',  't',              // one member "St"
        0x01, 0x02, 0x00, 0x00, 0x00,                         // of BinaryType String, library 2
        0x06, 0x03, 0x00, 0x00, 0x00, 0x02, 'h',  'i',        // BinaryObjectString 3 "hi"
        0x0B};                                                // MessageEnd
    EXPECT_EQ(written.bytes, expected);
}

TEST(NrbfWriter, NullValueIsWrittenAsObjectNull) {
    StringObject object = Carrier("");
    object.valueIsNull = true;
    const auto written = WriteStringObject(object);
    ASSERT_TRUE(written.ok) << written.error;
    // Guards the size() - 2 below, which would wrap around on a shorter result.
    ASSERT_GE(written.bytes.size(), 2u);
    // The null record is a single 0x0A with no id or length, and the closing 0x0B follows it, so
    // it sits second from the end.
    EXPECT_EQ(written.bytes[written.bytes.size() - 2], 0x0A);
    const auto read = ReadStringObject(written.bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.object, object);
}

// Each value is written and read back; the bytes just before the value are its length prefix.
struct RoundTripCase {
    const char* name;
    std::string value;
    // The length of value in 7-bit groups, lowest first, with the high bit set on each byte but
    // the last.
    std::vector<std::uint8_t> prefix;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class NrbfRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NrbfRoundTrip, WrittenStreamReadsBackUnchanged) {
    const RoundTripCase& c = GetParam();
    const StringObject object = Carrier(c.value);
    const auto written = WriteStringObject(object);
    ASSERT_TRUE(written.ok) << written.error;

    // The prefix is located from the end, so the test need not know how long the head is. For
    // Length128, the value takes 128 bytes and its prefix 2, so the prefix starts 130 bytes before
    // valueEnd.
    const std::size_t valueEnd = written.bytes.size() - 1; // before MessageEnd
    const std::size_t prefixStart = valueEnd - c.value.size() - c.prefix.size();
    const std::vector<std::uint8_t> prefix(written.bytes.begin() + static_cast<std::ptrdiff_t>(prefixStart),
                                           written.bytes.begin() +
                                               static_cast<std::ptrdiff_t>(prefixStart + c.prefix.size()));
    EXPECT_EQ(prefix, c.prefix);

    const auto read = ReadStringObject(written.bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.object, object);
    // The reader must consume the stream through its last byte, MessageEnd included.
    EXPECT_EQ(read.endOffset, written.bytes.size());

    // Framed in place around the value, the stream is the same bytes.
    const std::size_t room = Engine::Nrbf::HeadRoom(object);
    // The '?' filler marks space for the head. The head has to end where the value begins, so any
    // unused filler stays at the front and framed.start tells where the stream really begins.
    std::string buffer = std::string(room, '?') + c.value;
    const Engine::Nrbf::FrameResult framed = Engine::Nrbf::FrameStringObject(buffer, room, object);
    ASSERT_TRUE(framed.ok) << framed.error;
    EXPECT_EQ(buffer.substr(framed.start), std::string(written.bytes.begin(), written.bytes.end()));
}

// The lengths sit on both sides of the points where the prefix grows: 127 fits one byte, 128 needs
// two, 16383 still fits two, 16384 needs three and 2097152 needs four. MultiByteUtf8 shows that
// bytes are counted, not characters: 7 + 8 + 1 + 4 + 1 + 2 = 23 = 0x17.
INSTANTIATE_TEST_SUITE_P(
    Values, NrbfRoundTrip,
    testing::Values(RoundTripCase{"Empty", "", {0x00}},
                    RoundTripCase{"MultiByteUtf8",
                                  "Borrik \xD0\xB2\xD0\xBE\xD0\xBB\xD0\xBA \xF0\x9F\x90\xBA \xC3\xBC",
                                  {0x17}},
                    RoundTripCase{"Length127", std::string(127, 'a'), {0x7F}},
                    RoundTripCase{"Length128", std::string(128, 'b'), {0x80, 0x01}},
                    RoundTripCase{"Length16383", std::string(16383, 'c'), {0xFF, 0x7F}},
                    RoundTripCase{"Length16384", std::string(16384, 'd'), {0x80, 0x80, 0x01}},
                    RoundTripCase{"Length2097152", std::string(2097152, 'e'), {0x80, 0x80, 0x80, 0x01}},
                    RoundTripCase{"PrettyJson",
                                  "{\n    \"data\": [\n        \"{\\n    \\\"a\\\": 1\\n}\"\n    ]\n}",
                                  {0x34}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// The bad inputs are a byte that UTF-8 never uses, a three-byte sequence cut off after two, an
// overlong zero and an encoded surrogate. The reported offset is where the bad sequence starts:
// "bad " fills bytes 0 to 3, so 0xFF is byte 4.
TEST(NrbfWriter, RefusesTextItCouldNotReadBack) {
    const struct {
        StringObject object;
        const char* fragment;
    } cases[] = {
        {{"L", "C", "St", "bad \xFF byte"}, "value is not valid UTF-8 (byte 4)"},
        {{"L", "C", "St", "eight-byte words pass, then \xE2\x82"}, "value is not valid UTF-8 (byte 28)"},
        {{"L", "C\xC0\x80", "St", "v"}, "class name is not valid UTF-8"},
        {{"L\xED\xA0\x80", "C", "St", "v"}, "library name is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const auto written = WriteStringObject(c.object);
        EXPECT_FALSE(written.ok) << c.fragment;
        // A refusal must not hand out a partly written stream.
        EXPECT_TRUE(written.bytes.empty());
        EXPECT_NE(written.error.find(c.fragment), std::string::npos) << written.error;
    }
}

TEST(NrbfWriter, FramingRefusesARoomTooSmallAndBadNames) {
    const StringObject names = Carrier("");
    const std::size_t room = Engine::Nrbf::HeadRoom(names);
    std::string small = std::string(room - 5, '?') + "text"; // room for a five-byte length prefix is needed
    Engine::Nrbf::FrameResult framed = Engine::Nrbf::FrameStringObject(small, room - 5, names);
    EXPECT_FALSE(framed.ok);
    EXPECT_NE(framed.error.find("the room left for them is " + std::to_string(room - 5)), std::string::npos)
        << framed.error;

    std::string buffer = std::string(room, '?') + "text";
    // These names are shorter than the ones room was measured for, so the refusal is about the
    // class name and not about space.
    framed = Engine::Nrbf::FrameStringObject(buffer, room, {"L", "C\xC0\x80", "St", ""});
    EXPECT_FALSE(framed.ok);
    EXPECT_NE(framed.error.find("class name is not valid UTF-8"), std::string::npos) << framed.error;
}

} // namespace
