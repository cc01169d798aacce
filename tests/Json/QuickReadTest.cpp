// The quick read of a record must give exactly what the general reader gives (the JSON value, then
// the field table), and take the plain texts a record is usually read from.

#include "Engine/Serialization/JsonRecord.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

struct Inner {
    int a = 1;
    std::string s = "x";
    static void Describe(Engine::Fields<Inner>& f) { f.Field("a", &Inner::a).Field("s", &Inner::s); }
};

struct Base {
    int fromBase = 4;
    static void Describe(Engine::Fields<Base>& f) { f.Field("fromBase", &Base::fromBase); }
};

// Mixes field kinds the quick read takes with two it leaves to the general reader, f and flags. A
// text that does not mention those two can still be read quickly. The list starts with a 7 so that
// a list left alone differs from one that was emptied.
struct Outer : Base {
    bool b = false;
    int i = 0;
    unsigned u = 0;
    std::int8_t small = 0;
    std::string name = "n";
    std::vector<int> list = {7};
    Inner inner;
    std::vector<Inner> items;
    float f = 0.5f;
    std::vector<bool> flags;
    static void Describe(Engine::Fields<Outer>& f) {
        f.Base<Base>()
            .Field("b", &Outer::b)
            .Field("i", &Outer::i)
            .Field("u", &Outer::u)
            .Field("small", &Outer::small)
            .Field("name", &Outer::name)
            .Field("list", &Outer::list)
            .Field("inner", &Outer::inner)
            .Field("items", &Outer::items)
            .Field("f", &Outer::f)
            .Field("flags", &Outer::flags);
    }
};

// A false flag means that the quick read declines, not that the text is wrong: 3.0 for an int is
// left to the general reader, whose verdict is the one that counts.
struct Case {
    const char* text;
    bool quick; // taken by the quick read
};

TEST(QuickRead, GivesWhatTheGeneralReaderGivesAndTakesThePlainTexts) {
    const Case cases[] = {
        {R"({})", true},
        {R"({"b":true,"i":-12,"u":40,"small":-128,"name":"\u00e9t\u00e9","list":[1,2,3],
            "inner":{"a":5,"s":"y"},"items":[{"a":6},{}],"fromBase":9})",
         true},
        {"\n{ \"i\" : 3 ,\n \"list\" : [ ] }\n", true},
        {R"({"name":null,"list":null,"inner":null,"items":null})", true},
        {R"({"i":-0})", true},
        {R"({"i":3.0})", false},
        {R"({"small":300})", false},
        {R"({"u":-1})", false},
        {R"({"i":9223372036854775807})", false},
        {R"({"i":null})", false},
        {R"({"b":1})", false},
        {R"({"zzz":{"deep":[1]},"i":2})", false},
        {R"({"i":1,"i":2})", false},
        {R"({"inner":{"a":"no"}})", false},
        {R"({"list":[1,"a"],"i":5})", false},
        {R"({"f":2.5})", false},
        {R"({"flags":[true,false]})", false},
        {R"(null)", false},
        {R"([1])", false},
        {R"({"i":1} x)", false},
        {R"({"i":1)", false},
        {"\xEF\xBB\xBF{\"i\":8}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Outer quick;
        // Three items are present beforehand, so a reader that appended to the list, or left old
        // items behind a shorter one, would show up in the comparison.
        quick.items = {Inner{}, Inner{}, Inner{}};
        Outer general = quick;

        // QuickRead works on its own copy, so whatever it writes cannot reach the two records
        // compared below.
        Outer probe = quick;
        EXPECT_EQ(Engine::JsonRecord::QuickRead(c.text, *Engine::StreamTypeFor<Outer>::Get(), &probe),
                  c.quick);

        // FromJson is the route callers take, and the lines after it spell out the general route
        // by hand. Both must agree on success, on the exact error text and on the record, even
        // where reading fails.
        const Engine::JsonRecord::Result viaQuick = Engine::JsonRecord::FromJson(c.text, quick);
        Engine::JsonRecord::Result viaGeneral;
        const Engine::JsonParseResult parsed = Engine::Json::Parse(c.text);
        viaGeneral = parsed.ok ? Engine::JsonRecord::FromJsonValue(parsed.value, general)
                               : Engine::JsonRecord::ParseFailed(parsed, {});
        EXPECT_EQ(viaQuick.ok, viaGeneral.ok);
        EXPECT_EQ(viaQuick.error, viaGeneral.error);
        // Outer has no equality operator, so the records are compared through their JSON text.
        EXPECT_EQ(Engine::JsonRecord::ToJson(quick), Engine::JsonRecord::ToJson(general));
    }
}

} // namespace

namespace {

TEST(AppendLaidOut, WritesTheBytesOfTheJsonValuesLayout) {
    Outer empty;
    // The default list holds a 7, so it is cleared to cover the empty layout.
    empty.list.clear();
    Outer full;
    full.b = true;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not have type int.
    full.i = -2147483647 - 1;
    full.u = 4294967295u;
    full.small = -7;
    full.name = "q\" \\ \n \x01 \xc3\xa9 \xff";
    full.list = {0, -1, 2};
    full.inner = {3, ""};
    full.items = {Inner{}, Inner{9, "z"}};
    full.f = -0.25f;
    full.flags = {true, false};
    for (const Outer& record : {empty, full, Outer{}}) {
        // Both writers start from text already in the string, which shows that they append to it
        // and do not clear it.
        std::string quick = "kept:";
        Engine::JsonRecord::AppendLaidOut(record, quick);
        std::string general = "kept:";
        Engine::JsonRecord::ToJsonValue(record).DumpLaidOutTo(general);
        EXPECT_EQ(quick, general);
    }
}

} // namespace
