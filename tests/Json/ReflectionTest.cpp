/*
 * Checks how described C++ types travel to and from JSON. A type lists its members in Describe,
 * FieldsOf turns that list into a table, and ReadField and WriteField move each member through the
 * codec for its type. A ReadContext carries the current path, collects errors and resolves
 * references, while a WriteContext chooses the output style and names objects. Later tests reach
 * the same tables by registered type name through an untyped pointer, and plug in codecs of their
 * own. Names and codecs have to be specialised before the code that uses them.
 */
#include "Engine/Reflection/Reflection.h"

#include "Engine/Core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using Engine::Color;
using Engine::Json;

namespace {

enum class ItemType { Object = 0, Trash = 1 };
// The one-byte underlying type sets the accepted range, so 256 must be refused instead of wrapping
// to 0.
enum class Layer : std::uint8_t { Back, Front }; // no names declared

} // namespace

// The unnamed namespace is closed around this because a template may be specialised only from a
// namespace that encloses it. The table serves reading, writing and the list of expected names in
// error messages, which follows the order given here.
template <> struct Engine::EnumNames<ItemType> {
    static constexpr Engine::EnumName<ItemType> items[] = {{ItemType::Object, "Object"},
                                                           {ItemType::Trash, "Trash"}};
};

namespace {

// Uses a non-fatal check because the fatal kind needs a function returning void. If the text is
// malformed the test is marked failed and goes on with a null value.
Json ParseOk(std::string_view text) {
    Engine::JsonParseResult r = Json::Parse(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
}

// The defaulted comparison is also what lets vectors and optionals of this type be compared in
// ExpectSame.
struct Piece {
    int idPiece = 0;
    Color color;
    bool operator==(const Piece&) const = default;
    static void Describe(Engine::Fields<Piece>& f) {
        f.Field("idPiece", &Piece::idPiece);
        f.Field("color", &Piece::color);
    }
};

// Holds one member for each kind of value the tests send through a codec, including nested lists,
// optionals, a C array and free-form JSON. A member added here also needs a line in Describe, a
// value in Filled, a check in ExpectSame and a new total in FieldsKeepDeclarationOrderAndKinds.
struct Everything {
    bool flag = false;
    std::int8_t small = 0;
    std::uint16_t port = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float speed = 0;
    double precise = 0;
    std::string name;
    ItemType type = ItemType::Object;
    Layer layer = Layer::Back;
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Quaternion rotation;
    Color tint;
    Engine::Rect area;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<Piece> pieces;
    std::array<int, 3> triple{};
    float weights[2] = {0, 0};
    std::optional<int> maybe;
    std::optional<Piece> maybePiece;
    Json extra;
    std::vector<bool> bits;
    std::vector<std::vector<int>> grid;
    Piece single;

    // The order of these calls is the order of the keys in the written object.
    static void Describe(Engine::Fields<Everything>& f) {
        f.Field("flag", &Everything::flag)
            .Field("small", &Everything::small)
            .Field("port", &Everything::port)
            .Field("big", &Everything::big)
            .Field("huge", &Everything::huge)
            .Field("speed", &Everything::speed)
            .Field("precise", &Everything::precise)
            .Field("name", &Everything::name)
            .Field("type", &Everything::type)
            .Field("layer", &Everything::layer)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("rotation", &Everything::rotation)
            .Field("tint", &Everything::tint)
            .Field("area", &Everything::area)
            .Field("ids", &Everything::ids)
            .Field("names", &Everything::names)
            .Field("pieces", &Everything::pieces)
            .Field("triple", &Everything::triple)
            .Field("weights", &Everything::weights)
            .Field("maybe", &Everything::maybe)
            .Field("maybePiece", &Everything::maybePiece)
            .Field("extra", &Everything::extra)
            .Field("bits", &Everything::bits)
            .Field("grid", &Everything::grid)
            .Field("single", &Everything::single);
    }
};

// Picks values that a careless conversion would damage: the ends of the integer ranges, text that
// needs escaping, an empty string and an empty inner list.
Everything Filled() {
    Everything e;
    e.flag = true;
    e.small = -128;
    e.port = 65535;
    e.big = INT64_MIN;
    e.huge = UINT64_MAX;
    e.speed = 123456.789f;
    // The sum is not the double nearest to 0.3, so it survives only if the writer gives all the
    // digits needed, 0.30000000000000004.
    e.precise = 0.1 + 0.2;
    e.name = "Bo\"rr\\ik \xC3\xA9\n";
    e.type = ItemType::Trash;
    e.layer = Layer::Front;
    e.v2 = {1.5f, -2};
    e.v3 = {0.1f, 0.2f, 0.3f};
    e.rotation = Engine::Quaternion::Euler(10, 20, 30);
    e.tint = {0.25f, 0.5f, 0.75f, 0.1f};
    e.area = {1, 2, 3, 4};
    e.ids = {3, 1, 2};
    e.names = {"a", ""};
    e.pieces = {{0, {1, 0, 0, 1}}, {7, {0, 1, 0, 0.5f}}};
    e.triple = {7, 8, 9};
    e.weights[0] = 1e-7f;
    // Minus zero equals plus zero under ==, which is why ExpectSame looks at its sign bit.
    e.weights[1] = -0.0f;
    e.maybe = 5;
    e.maybePiece = Piece{2, {0, 0, 1, 1}};
    e.extra = ParseOk(R"({"free":[1,"two",null]})");
    e.bits = {true, false, true};
    e.grid = {{1, 2}, {}, {3}};
    e.single = {9, {0.5f, 0.5f, 0.5f, 1}};
    return e;
}

// Uses non-fatal checks throughout, so one run shows every member that differs.
void ExpectSame(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.huge, b.huge);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    // Rotations travel as Euler degrees, so compare what they do.
    Engine::Vector3 p{1, 2, 3};
    // Going through angles can change the quaternion's components slightly or flip all their signs
    // without changing the rotation. Turning the same point with both and measuring the gap avoids
    // failing on that.
    EXPECT_LT(Engine::Vector3::Distance(a.rotation * p, b.rotation * p), 1e-4f);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.pieces, b.pieces);
    EXPECT_EQ(a.triple, b.triple);
    EXPECT_EQ(a.weights[0], b.weights[0]);
    EXPECT_EQ(std::signbit(a.weights[1]), std::signbit(b.weights[1]));
    EXPECT_EQ(a.maybe, b.maybe);
    EXPECT_EQ(a.maybePiece, b.maybePiece);
    EXPECT_EQ(a.extra, b.extra);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.single, b.single);
}

TEST(Reflection, EveryCodecRoundTripsInBothWriterStyles) {
    Everything source = Filled();
    // The flag selects enum names or enum numbers in the output. Reading needs no matching
    // setting, because the codec accepts both.
    for (bool enumNames : {false, true}) {
        Engine::WriteContext w(enumNames);
        Json written = Engine::WriteField(source, w);
        EXPECT_EQ(written["type"], enumNames ? Json("Trash") : Json(1));
        EXPECT_EQ(written["layer"], Json(1)); // no names declared: always the number

        // Through text, as a file would go.
        Json reread = ParseOk(enumNames ? written.DumpPretty() : written.Dump());
        Everything back;
        Engine::ReadContext ctx("test.json");
        EXPECT_TRUE(Engine::ReadField(reread, back, ctx)) << ctx.ErrorText();
        ExpectSame(source, back);
    }
}

TEST(Reflection, FieldsKeepDeclarationOrderAndKinds) {
    const Engine::FieldTable& t = Engine::FieldsOf<Everything>();
    // Guards the total, so a member dropped from Describe is noticed here.
    ASSERT_EQ(t.Size(), 26u);
    EXPECT_EQ(t.Fields().front().name, "flag");
    EXPECT_EQ(t.Fields().back().name, "single");
    // Even a default record writes a key for each field, so an empty optional or list does not
    // shorten the object. The loop below relies on this to pair keys and fields by index.
    Json written = Engine::WriteField(Everything{}, Engine::WriteContext{});
    ASSERT_EQ(written.Size(), t.Size());
    for (std::size_t i = 0; i < t.Size(); ++i)
        EXPECT_EQ(written.MemberList()[i].first, t.Fields()[i].name);

    using K = Engine::FieldKind;
    // Covers a selection of the fields. The fixed-size C array is expected to be a List just like
    // a vector.
    std::map<std::string, K> expected = {
        {"flag", K::Bool},      {"port", K::Integer}, {"speed", K::Float},  {"name", K::String},
        {"type", K::Enum},      {"v2", K::Vector2},   {"v3", K::Vector3},   {"rotation", K::Quaternion},
        {"tint", K::Color},     {"area", K::Rect},    {"ids", K::List},     {"weights", K::List},
        {"maybe", K::Optional}, {"extra", K::Any},    {"single", K::Record}};
    for (const auto& [name, kind] : expected) {
        const Engine::FieldInfo* f = t.Find(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->kind, kind) << name;
    }
}

// The message is a fragment to look for in the error, and it is left empty where reading succeeds.
struct IntCase {
    const char* json;
    bool ok;
    const char* message;
};

TEST(Reflection, IntegersAreRangeChecked) {
    const IntCase cases[] = {
        {"127", true, ""},
        {"-128", true, ""},
        {"3.0", true, ""},
        {"128", false, "value 128 is out of range (-128 to 127)"},
        {"2.5", false, "expected an integer, got 2.5"},
        {"\"3\"", false, "expected an integer, got a string"},
        {"1e30", false, "out of range"},
        {"null", false, "expected an integer, got null"},
    };
    for (const IntCase& c : cases) {
        // Starts at 1, a value that no row contains, so a write that should not have happened is
        // visible.
        std::int8_t v = 1;
        Engine::ReadContext ctx;
        EXPECT_EQ(Engine::ReadField(ParseOk(c.json), v, ctx), c.ok) << c.json;
        if (c.ok)
            continue;
        EXPECT_EQ(v, 1) << "a bad value leaves the field alone";
        ASSERT_EQ(ctx.Errors().size(), 1u);
        EXPECT_NE(ctx.Errors()[0].find(c.message), std::string::npos) << ctx.Errors()[0];
    }
    std::uint16_t u = 0;
    Engine::ReadContext ctx;
    // The context is shared by the reads that follow, so its text gathers their errors and each
    // check searches for its own message.
    EXPECT_FALSE(Engine::ReadField(ParseOk("-1"), u, ctx));
    EXPECT_NE(ctx.ErrorText().find("out of range (0 to 65535)"), std::string::npos) << ctx.ErrorText();
    float f = 0;
    // 1e300 is a valid double and parses well, so the refusal has to come from the float codec.
    EXPECT_FALSE(Engine::ReadField(ParseOk("1e300"), f, ctx));
    EXPECT_NE(ctx.ErrorText().find("out of range for a float"), std::string::npos);
    EXPECT_TRUE(Engine::ReadField(ParseOk("3.4028235e38"), f, ctx)); // the largest float itself
    // Null reads as NaN, the counterpart of the writer turning NaN into null. Integers have no
    // such value and refuse null.
    EXPECT_TRUE(Engine::ReadField(ParseOk("null"), f, ctx));
    EXPECT_TRUE(std::isnan(f));
}

TEST(Reflection, EnumsReadNamesOrNumbers) {
    ItemType t = ItemType::Object;
    Engine::ReadContext ctx;
    EXPECT_TRUE(Engine::ReadField(ParseOk("\"Trash\""), t, ctx));
    EXPECT_EQ(t, ItemType::Trash);
    EXPECT_TRUE(Engine::ReadField(ParseOk("0"), t, ctx));
    EXPECT_EQ(t, ItemType::Object);
    // Names are matched with regard to case, and a failed match lists the names that would have
    // been accepted.
    EXPECT_FALSE(Engine::ReadField(ParseOk("\"trash\""), t, ctx));
    EXPECT_EQ(ctx.Errors().back(), "unknown value \"trash\" (expected one of: Object, Trash)");
    Layer l = Layer::Back;
    EXPECT_FALSE(Engine::ReadField(ParseOk("256"), l, ctx));
    // Without declared names this enum can be read by number alone, so even the spelling used in
    // the C++ code is refused.
    EXPECT_FALSE(Engine::ReadField(ParseOk("\"Front\""), l, ctx));
    EXPECT_EQ(l, Layer::Back);
    // One error each for "trash", 256 and "Front"; the successful reads add none.
    EXPECT_EQ(ctx.ErrorCount(), 3u);
}

struct ColorCase {
    const char* json;
    Color expected;
};

TEST(Reflection, ColorAcceptedForms) {
    // A three-number array and a six-digit string both set alpha to 1. In the hex forms each pair
    // of digits is divided by 255, so 80 gives 128/255 and 40 gives 64/255, in upper or lower
    // case.
    const ColorCase good[] = {
        {"[1, 0, 0.5, 0.25]", {1, 0, 0.5f, 0.25f}},
        {"[1, 0, 0.5]", {1, 0, 0.5f, 1}},
        {R"({"r": 0.5, "g": 1, "b": 0})", {0.5f, 1, 0, 1}},
        {R"({"r": 0.5, "g": 1, "b": 0, "a": 0})", {0.5f, 1, 0, 0}},
        {"\"#FF8000\"", {1, 128 / 255.0f, 0, 1}},
        {"\"#ff800040\"", {1, 128 / 255.0f, 0, 64 / 255.0f}},
    };
    for (const ColorCase& c : good) {
        // No row expects 0.3 in a channel, so one that was not written stands out.
        Color out{0.3f, 0.3f, 0.3f, 0.3f};
        if (std::string(c.json).find("{") != std::string::npos)
            out.a = 1; // the object form keeps channels it does not name
        Engine::ReadContext ctx;
        EXPECT_TRUE(Engine::ReadField(ParseOk(c.json), out, ctx)) << c.json << ": " << ctx.ErrorText();
        EXPECT_EQ(out, c.expected) << c.json;
    }
    // Covers wrong lengths, bad digits, a wrong channel type and a wrong JSON type. Each must
    // leave the colour untouched and report a single error.
    const char* bad[] = {"\"#FF80\"",   "\"red\"",       "\"#GG0000\"", "[1, 2]",
                         "[1,2,3,4,5]", R"({"r": "x"})", "true"};
    for (const char* text : bad) {
        Color out = Color::White();
        Engine::ReadContext ctx;
        EXPECT_FALSE(Engine::ReadField(ParseOk(text), out, ctx)) << text;
        EXPECT_EQ(out, Color::White()) << text;
        EXPECT_EQ(ctx.ErrorCount(), 1u) << text;
    }
    Engine::ReadContext ctx;
    Color out;
    Engine::ReadField(ParseOk("\"#12345\""), out, ctx);
    EXPECT_EQ(ctx.Errors()[0], "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12345\"");
}

TEST(Reflection, MathTypesAlsoReadObjectForms) {
    Everything e;
    Engine::ReadContext ctx;
    Json j =
        ParseOk(R"({"v2": {"x": 3, "y": 4}, "v3": [1, 2], "area": {"x": 1, "y": 2, "width": 3, "height": 4},
                        "rotation": {"z": 90}})");
    EXPECT_TRUE(Engine::ReadField(j, e, ctx)) << ctx.ErrorText();
    EXPECT_EQ(e.v2, (Engine::Vector2{3, 4}));
    EXPECT_EQ(e.v3, (Engine::Vector3{1, 2, 0}));
    EXPECT_EQ(e.area, (Engine::Rect{1, 2, 3, 4}));
    // The object form takes degrees about each axis. A turn of 90 about z carries the x axis onto
    // the y axis, so y should come out near 1.
    Engine::Vector3 turned = e.rotation * Engine::Vector3{1, 0, 0};
    EXPECT_NEAR(turned.y, 1, 1e-5f);
}

TEST(Reflection, ErrorsNameFileAndPathAndAllAreReported) {
    Engine::ReadContext ctx("Content/UI/Home.json");
    // Builds the path a loader would have reached by the time it reads a component, so that errors
    // from the field table continue from there.
    ctx.PushField("objects");
    ctx.PushIndex(2);
    ctx.PushField("components");
    ctx.PushIndex(0);
    ctx.PushField("fields");
    Everything e;
    e.name = "kept";
    Json j = ParseOk(
        R"({"speed": "fast", "name": 5, "port": 80, "pieces": [{"idPiece": 1}, {"color": [1, "x", 0]}],
                        "triple": [1, 2]})");
    // A failing field does not stop the read. The call returns false after trying the rest, which
    // is how port still gets its 80 and four errors are collected.
    EXPECT_FALSE(Engine::FieldsOf<Everything>().Read(&e, j, ctx));
    const std::string prefix = "Content/UI/Home.json: objects[2].components[0].fields.";
    std::vector<std::string> expected = {
        prefix + "speed: expected a number, got a string",
        prefix + "name: expected a string, got an integer",
        prefix + "pieces[1].color[1]: expected a number, got a string",
        prefix + "triple: expected 3 items, got 2",
    };
    EXPECT_EQ(ctx.Errors(), expected);
    EXPECT_EQ(e.port, 80) << "good fields are still read";
    EXPECT_EQ(e.name, "kept");
    EXPECT_TRUE(e.pieces.empty()) << "a list with a bad item is left as it was";
    // Reading must remove whatever it added to the path, even after errors, or later messages
    // would name the wrong place.
    EXPECT_EQ(ctx.Path(), "objects[2].components[0].fields");
}

TEST(Reflection, ErrorListIsCappedForHostileInput) {
    std::string text = "[";
    for (int i = 0; i < 1000; ++i)
        text += i ? ",\"x\"" : "\"x\"";
    text += "]";
    std::vector<int> v;
    Engine::ReadContext ctx;
    EXPECT_FALSE(Engine::ReadField(ParseOk(text), v, ctx));
    // The count includes errors that were not stored. The list itself stops at MaxErrors and gains
    // one closing line, hence the + 1 below.
    EXPECT_EQ(ctx.ErrorCount(), 1000u);
    ASSERT_EQ(ctx.Errors().size(), Engine::ReadContext::MaxErrors + 1);
    EXPECT_NE(ctx.Errors().back().find("more errors follow"), std::string::npos);
}

TEST(Reflection, UnknownKeysCanBeReported) {
    Piece p;
    // By default an unknown key is ignored and the known fields are still read. With Report the
    // same kind of text fails and the key is named.
    Engine::ReadContext quiet;
    EXPECT_TRUE(Engine::ReadField(ParseOk(R"({"idPiece": 3, "colour": [1,1,1]})"), p, quiet));
    EXPECT_EQ(p.idPiece, 3);
    Engine::ReadContext strict("a.json");
    strict.unknownKeys = Engine::UnknownKeys::Report;
    EXPECT_FALSE(Engine::ReadField(ParseOk(R"({"idPiece": 4, "colour": [1,1,1]})"), p, strict));
    EXPECT_EQ(strict.ErrorText(), "a.json: colour: no such field");
}

// A component-like hierarchy: the derived type lists its base's fields first.
struct Mover {
    float speed = 1;
    static void Describe(Engine::Fields<Mover>& f) { f.Field("speed", &Mover::speed); }
};
struct Jumper : Mover {
    int jumps = 0;
    ItemType carries = ItemType::Object;
    static void Describe(Engine::Fields<Jumper>& f) {
        f.Base<Mover>().Field("jumps", &Jumper::jumps).Field("carries", &Jumper::carries);
    }
};
// Has no Describe at all, yet can be registered and gets an empty field table.
struct NoFields {};

} // namespace

// The quoted name is the key for lookups and need not match the C++ name.
ENGINE_REGISTER_TYPE(Jumper, "TestJumper");
ENGINE_REGISTER_TYPE(NoFields, "TestNoFields");

namespace {

TEST(TypeRegistry, GenericLoaderFillsAndWritesByTypeName) {
    const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find("TestJumper");
    ASSERT_NE(info, nullptr);
    // Looking up by name and by C++ type must lead to the same entry, not to two equal ones.
    EXPECT_EQ(info, Engine::TypeRegistry::Instance().Find(std::type_index(typeid(Jumper))));
    ASSERT_EQ(info->fields->Size(), 3u);
    EXPECT_EQ(info->fields->Fields()[0].name, "speed");

    Jumper j;
    // The table works on an untyped pointer, so the caller must pair it with an object of the type
    // the table was made for. The inherited speed comes first and is reached through the same
    // pointer.
    void* erased = &j;
    Engine::ReadContext ctx;
    EXPECT_TRUE(
        info->fields->Read(erased, ParseOk(R"({"speed": 2.5, "jumps": 3, "carries": "Trash"})"), ctx));
    EXPECT_EQ(j.speed, 2.5f);
    EXPECT_EQ(j.jumps, 3);
    EXPECT_EQ(j.carries, ItemType::Trash);
    EXPECT_EQ(info->fields->Write(erased, Engine::WriteContext(true)).Dump(),
              R"({"speed":2.5,"jumps":3,"carries":"Trash"})");

    const Engine::TypeInfo* empty = Engine::TypeRegistry::Instance().Find("TestNoFields");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->fields->Size(), 0u);
    EXPECT_EQ(Engine::TypeRegistry::Instance().Find("Nope"), nullptr);
}

TEST(TypeRegistry, SecondRegistrationIsRefused) {
    Engine::LogCapture log;
    // The first attempt reuses a taken name for another type, the second gives a taken type
    // another name. Both are refused with an error in the log, and the original entry stays in
    // place.
    EXPECT_FALSE(Engine::TypeRegistry::Instance().Register(Engine::MakeTypeInfo<Mover>("TestJumper")));
    EXPECT_FALSE(Engine::TypeRegistry::Instance().Register(Engine::MakeTypeInfo<Jumper>("OtherName")));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "registered"), 2);
    EXPECT_EQ(Engine::TypeRegistry::Instance().Find("TestJumper")->type, std::type_index(typeid(Jumper)));
    EXPECT_EQ(Engine::TypeRegistry::Instance().Find("OtherName"), nullptr);
}

// The extension point: reference codecs specialised outside the engine, resolved by the loader.
struct Target {
    std::string label;
};
// Points to its target without owning it, so the target must outlive the handle. SpriteRef shares
// ownership of its sprite instead.
template <class T> struct Handle { T* target = nullptr; };
struct Sprite {
    std::string name;
};
struct SpriteRef {
    std::shared_ptr<Sprite> sprite;
};

} // namespace

// Teaches the field table to store a handle as an object path. The codec knows nothing about
// scenes: it asks the context to turn a path into a pointer when reading and a pointer into a path
// when writing.
template <class T> struct Engine::FieldCodec<Handle<T>> {
    static bool Read(const Json& in, Handle<T>& out, ReadContext& ctx) {
        if (!in.IsString())
            return ctx.Error("expected an object path");
        void* found = ctx.ResolveObject(in.AsString(), "Target");
        // No message is added here, because the context has already reported why the lookup
        // failed, as SceneFile does with the path.
        if (!found)
            return false;
        // The cast cannot check the type, so it depends on the context returning an object of the
        // requested type.
        out.target = static_cast<T*>(found);
        return true;
    }
    static Json Write(const Handle<T>& v, const WriteContext& ctx) {
        // An unset handle becomes null, so the context is not asked for the path of a null
        // pointer.
        return v.target ? Json(ctx.ObjectPath(v.target)) : Json();
    }
};

template <> struct Engine::FieldCodec<SpriteRef> {
    static bool Read(const Json& in, SpriteRef& out, ReadContext& ctx) {
        std::shared_ptr<void> asset = ctx.ResolveAsset("Sprite", in.AsString());
        if (!asset)
            return false;
        // The cast shares the same ownership, so the sprite lives on after the local pointer is
        // gone.
        out.sprite = std::static_pointer_cast<Sprite>(asset);
        return true;
    }
    static Json Write(const SpriteRef& v, const WriteContext&) {
        return v.sprite ? Json(v.sprite->name) : Json();
    }
};

namespace {

struct Linked {
    Handle<Target> follow;
    SpriteRef icon;
    static void Describe(Engine::Fields<Linked>& f) {
        f.Field("follow", &Linked::follow).Field("icon", &Linked::icon);
    }
};

// Stands in for a scene loader by overriding the two lookups that the base context refuses. The
// file name passed to the constructor begins each error message.
class SceneFile : public Engine::ReadContext {
public:
    SceneFile() : ReadContext("Content/Scenes/Test.json") {}
    // Handles read through this context point at this member, so they are valid only while the
    // context exists.
    Target player{"player"};
    void* ResolveObject(std::string_view path, std::string_view componentType) override {
        // Both the path and the requested type must match; a right path with another type is
        // reported as missing.
        if (path == "Player" && componentType == "Target")
            return &player;
        Error("no object \"" + std::string(path) + "\" in this file");
        return nullptr;
    }
    std::shared_ptr<void> ResolveAsset(std::string_view assetType, std::string_view name) override {
        if (assetType == "Sprite")
            return std::make_shared<Sprite>(Sprite{std::string(name)});
        return nullptr;
    }
};

class SceneDump : public Engine::WriteContext {
public:
    explicit SceneDump(const Target* player) : player(player) {}
    // Recognises the object by its address, so it has to be given the very object the handle
    // points to.
    std::string ObjectPath(const void* object) const override { return object == player ? "Player" : ""; }
    const Target* player;
};

TEST(Reflection, CustomCodecsResolveReferencesThroughTheContext) {
    // A type with its own codec is listed as Custom, since its JSON shape is known to that codec
    // alone.
    EXPECT_EQ(Engine::FieldsOf<Linked>().Fields()[0].kind, Engine::FieldKind::Custom);
    Linked l;
    SceneFile file;
    EXPECT_TRUE(Engine::ReadField(ParseOk(R"({"follow": "Player", "icon": "Star"})"), l, file))
        << file.ErrorText();
    EXPECT_EQ(l.follow.target, &file.player);
    ASSERT_TRUE(l.icon.sprite);
    EXPECT_EQ(l.icon.sprite->name, "Star");
    EXPECT_EQ(Engine::WriteField(l, SceneDump(&file.player)).Dump(), R"({"follow":"Player","icon":"Star"})");

    Linked other;
    EXPECT_FALSE(Engine::ReadField(ParseOk(R"({"follow": "Ghost"})"), other, file));
    // The context is used a second time here, so the newest error is the one to look at.
    EXPECT_EQ(file.Errors().back(), "Content/Scenes/Test.json: follow: no object \"Ghost\" in this file");

    // Without a loader, references are refused.
    Engine::ReadContext plain("save.json");
    // The plain context refuses both references with their own paths, which also shows that the
    // second field is tried after the first has failed.
    EXPECT_FALSE(Engine::ReadField(ParseOk(R"({"follow": "Player", "icon": "Star"})"), other, plain));
    std::vector<std::string> expected = {"save.json: follow: references are not allowed here",
                                         "save.json: icon: references are not allowed here"};
    EXPECT_EQ(plain.Errors(), expected);
}

} // namespace
