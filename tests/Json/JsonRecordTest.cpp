/*
 * Checks the exact text JsonRecord writes for plain structs and what happens when text is read
 * back into them. Each record type lists its keys and members in a static Describe, and that one
 * list serves both ToJson and FromJson. Reading fills an object the caller already has, so what it
 * held before matters: absent keys leave it alone, and a failed read changes nothing. The tests go
 * from exact output through round trips of numbers and strings to incomplete, wrongly typed and
 * broken text, whose messages are compared word for word.
 */
#include "Engine/Serialization/JsonRecord.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The shape of the player progress record and its pictures.
struct PicturePiece {
    int idPiece = 0;
    int idColor = 0;
    // Needed by Picture's own comparison, which compares its list of pieces element by element.
    bool operator==(const PicturePiece&) const = default;
    // Each call pairs a key with the member it fills and returns the list, so calls can be
    // chained.
    static void Describe(Engine::Fields<PicturePiece>& f) {
        f.Field("idPiece", &PicturePiece::idPiece).Field("idColor", &PicturePiece::idColor);
    }
};

struct Picture {
    int id = 0;
    std::vector<PicturePiece> picturePiece;
    bool operator==(const Picture&) const = default;
    static void Describe(Engine::Fields<Picture>& f) {
        f.Field("id", &Picture::id).Field("picturePiece", &Picture::picturePiece);
    }
};

// It has no comparison operator, so the tests compare its members one at a time.
struct Progress {
    bool hasRateUs = false;
    int countRateUs = 0;
    bool isNew = false;
    std::vector<int> dataClothes;
    int coin = 0;
    std::vector<Picture> picture;
    static void Describe(Engine::Fields<Progress>& f) {
        // The order of these calls is the order of the keys in the written text; moving one breaks
        // the exact texts expected below.
        f.Field("hasRateUs", &Progress::hasRateUs)
            .Field("countRateUs", &Progress::countRateUs)
            .Field("isNew", &Progress::isNew)
            .Field("dataClothes", &Progress::dataClothes)
            .Field("coin", &Progress::coin)
            .Field("picture", &Progress::picture);
    }
};

// Boat is 7 although it is third in the list, so writing a position instead of the value would
// show.
enum class Mode { Clean = 0, Paint = 1, Boat = 7 };

} // namespace

// A specialization has to stand in a namespace that encloses Engine, so the unnamed namespace is
// closed before it and opened again after. The names let a reader accept "Paint" for the value 1.
template <> struct Engine::EnumNames<Mode> {
    static constexpr Engine::EnumName<Mode> items[] = {
        {Mode::Clean, "Clean"}, {Mode::Paint, "Paint"}, {Mode::Boat, "Boat"}};
};

namespace {

// Covers the kinds of member that Progress lacks: text, both floating-point sizes, an enum and a
// list of floats.
struct Mixed {
    std::string text;
    float f = 0;
    double d = 0;
    Mode mode = Mode::Clean;
    std::vector<float> values;
    static void Describe(Engine::Fields<Mixed>& f) {
        f.Field("text", &Mixed::text)
            .Field("f", &Mixed::f)
            .Field("d", &Mixed::d)
            .Field("mode", &Mixed::mode)
            .Field("values", &Mixed::values);
    }
};

TEST(JsonRecord, NewRecordWritesExactCompactText) {
    // Members at their defaults are written too, and empty lists appear as [].
    EXPECT_EQ(Engine::JsonRecord::ToJson(Progress{}),
              R"({"hasRateUs":false,"countRateUs":0,"isNew":false,"dataClothes":[],"coin":0,"picture":[]})");

    Progress p;
    p.hasRateUs = true;
    p.countRateUs = -3;
    p.dataClothes = {0, 0, 1};
    // The largest 32-bit int, which must come out digit for digit.
    p.coin = 2147483647;
    // Picture 0 has two pieces, (0, 4) and (1, 2); picture 1 has none and must still write its
    // empty list.
    p.picture = {{0, {{0, 4}, {1, 2}}}, {1, {}}};
    EXPECT_EQ(Engine::JsonRecord::ToJson(p),
              R"({"hasRateUs":true,"countRateUs":-3,"isNew":false,"dataClothes":[0,0,1],"coin":2147483647,)"
              R"("picture":[{"id":0,"picturePiece":[{"idPiece":0,"idColor":4},{"idPiece":1,"idColor":2}]},)"
              R"({"id":1,"picturePiece":[]}]})");

    Progress back;
    Engine::JsonRecord::Result r = Engine::JsonRecord::FromJson(Engine::JsonRecord::ToJson(p), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(back.countRateUs, -3);
    EXPECT_EQ(back.dataClothes, p.dataClothes);
    EXPECT_EQ(back.picture, p.picture);
}

TEST(JsonRecord, ReadsPrettyTextAndEnumsAsNumbers) {
    Mixed m;
    m.mode = Mode::Boat;
    // Enums are written as their number, and a zero float as 0 without a decimal point.
    EXPECT_EQ(Engine::JsonRecord::ToJson(m), R"({"text":"","f":0,"d":0,"mode":7,"values":[]})");

    Mixed back;
    // Here the enum comes as a name, which is read as well. The empty list has blank lines inside
    // it, and the keys "f" and "d" are left out.
    const char* pretty =
        "{\n    \"text\": \"a\",\n    \"mode\": \"Paint\",\n    \"values\": [\n        \n    ]\n}";
    ASSERT_TRUE(Engine::JsonRecord::FromJson(pretty, back).ok);
    EXPECT_EQ(back.text, "a");
    EXPECT_EQ(back.mode, Mode::Paint);
}

TEST(JsonRecord, FloatsRoundTripExactly) {
    // Among them are the largest float, the smallest normal one and, as 1e-45f, the smallest above
    // zero. 16777217 does not fit a float and is stored as 16777216.
    const float floats[] = {0.1f,  1e-7f,       123456.789f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                            -2.5f, 16777217.0f, 0.3f,        1.0f / 3.0f,   100.0f};
    const double doubles[] = {0.1, 0.1 + 0.2, 1e-300, 5e-324, 1.7976931348623157e308, 123456.789};
    Mixed m;
    for (float f : floats)
        m.values.push_back(f);
    // The six doubles go with the first six floats. The other five floats are covered by the list,
    // which holds all eleven on every pass.
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        m.f = floats[i];
        m.d = doubles[i];
        std::string text = Engine::JsonRecord::ToJson(m);
        Mixed back;
        Engine::JsonRecord::Result r = Engine::JsonRecord::FromJson(text, back);
        ASSERT_TRUE(r.ok) << r.error;
        // Comparing bytes is stricter than ==, which treats 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&back.f, &m.f, sizeof(float)), 0) << text;
        EXPECT_EQ(back.d, m.d) << text;
        EXPECT_EQ(back.values, m.values) << text;
    }
    // The shortest digits that read back to the same float are written: 123456.789f is really
    // 123456.7890625, and 123456.79 is enough to find it again.
    m.values = {0.1f, 1e-7f, 123456.789f};
    EXPECT_NE(Engine::JsonRecord::ToJson(m).find(R"("values":[0.1,1e-07,123456.79])"), std::string::npos)
        << Engine::JsonRecord::ToJson(m);
}

TEST(JsonRecord, FloatsSurviveTheFullRangeOfSinglePrecision) {
    // A sweep over exponents and mantissas rather than a few hand-picked values.
    std::uint32_t bits = 1;
    // 200000 steps of 21473 come to 4294600000, just under 2^32, so the bit patterns run through
    // both signs without wrapping around.
    for (int i = 0; i < 200000; ++i, bits += 21473) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // JSON has no number for infinity or NaN, so those patterns are left out.
        if (!std::isfinite(f))
            continue;
        Mixed m;
        m.f = f;
        Mixed back;
        ASSERT_TRUE(Engine::JsonRecord::FromJson(Engine::JsonRecord::ToJson(m), back).ok);
        ASSERT_EQ(std::memcmp(&back.f, &m.f, sizeof f), 0) << Engine::JsonRecord::ToJson(m);
    }
}

TEST(JsonRecord, StringsKeepEveryCharacter) {
    Mixed m;
    // The nul is added as a string of its own, because a string made from a literal ends at its
    // first nul. The last bytes are UTF-8 characters of two, three and four bytes.
    m.text = std::string("quote\" back\\ slash/ tab\t nl\n cr\r \x01\x1f nul") + std::string(1, '\0') +
             " \xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xBA";
    std::string text = Engine::JsonRecord::ToJson(m);
    EXPECT_NE(text.find(R"(quote\" back\\ slash/ tab\t nl\n cr\r \u0001\u001f nul\u0000 )"
                        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xBA\""),
              std::string::npos)
        << text;
    Mixed back;
    ASSERT_TRUE(Engine::JsonRecord::FromJson(text, back).ok);
    EXPECT_EQ(back.text, m.text);
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Progress p;
    p.coin = 50;
    p.dataClothes = {1, 1};
    Engine::JsonRecord::Result r =
        Engine::JsonRecord::FromJson(R"({"isNew":true,"future":{"x":[1,2]},"countRateUs":4})", p);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(p.isNew);
    EXPECT_EQ(p.countRateUs, 4);
    // What stays is the value the object held before the read, 50, not the type's default of 0.
    // The unknown key's nested object is skipped whole.
    EXPECT_EQ(p.coin, 50);
    EXPECT_EQ(p.dataClothes, (std::vector<int>{1, 1}));
    // null counts as absent for lists.
    ASSERT_TRUE(Engine::JsonRecord::FromJson(R"({"dataClothes":null})", p).ok);
    EXPECT_EQ(p.dataClothes, (std::vector<int>{1, 1}));
}

TEST(JsonRecord, WrongTypesNameThePathAndLeaveTheRecordUnchanged) {
    Progress p;
    p.coin = 7;
    Engine::JsonRecord::Result r = Engine::JsonRecord::FromJson(
        R"({"coin":99,"picture":[{"id":0},{"id":1,"picturePiece":[{"idPiece":0,"idColor":"red"}]}],"isNew":1})",
        p, "/Duzu.qfx");
    EXPECT_FALSE(r.ok);
    // Reading goes on after the first error, and each line starts with the name passed in. The
    // lines follow Describe, not the text: isNew is listed before picture, though it comes last
    // here. Indexes count from 0, and 1 is not accepted for true.
    EXPECT_EQ(r.error, "/Duzu.qfx: isNew: expected true or false, got an integer\n"
                       "/Duzu.qfx: picture[1].picturePiece[0].idColor: expected an integer, got a string");
    EXPECT_EQ(p.coin, 7) << "nothing is taken from a record with errors";
    EXPECT_TRUE(p.picture.empty());
}

struct Failure {
    const char* text;
    const char* error;
};

TEST(JsonRecord, TextThatIsNotARecordIsAnError) {
    // Broken syntax is reported by line and column, a wrong value by its path, and a wrong
    // outermost value by neither. The second text has nine characters, so its end is column 10.
    const Failure cases[] = {
        {"", "line 1, column 1: expected a value, got the end of the text"},
        {"{\"coin\":1",
         "line 1, column 10: expected ',' or '}' after an object member, got the end of the text"},
        {"[1,2]", "expected an object, got an array"},
        {"null", "expected an object, got null"},
        {"{\"coin\":3000000000}", "coin: value 3000000000 is out of range (-2147483648 to 2147483647)"},
    };
    for (const Failure& c : cases) {
        Progress p;
        Engine::JsonRecord::Result r = Engine::JsonRecord::FromJson(c.text, p);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error);
    }
    Progress p;
    // The given name is put before syntax errors too.
    EXPECT_EQ(Engine::JsonRecord::FromJson("{", p, "reply").error,
              "reply: line 1, column 2: expected a quoted key, got the end of the text");
}

} // namespace
