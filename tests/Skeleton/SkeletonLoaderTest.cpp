// The loader: clip durations, the example skeleton, and bad documents refused with the file and the
// element named.

#include "SkeletonTestSupport.h"

#include <functional>
#include <nlohmann/json.hpp>

using namespace Engine::Skeleton;
using Json = nlohmann::ordered_json;

namespace {

// The valid document that every bad case starts from. Each case spoils one thing and expects that
// thing's error, so this text has to load cleanly by itself: a second fault here could be reported
// first and break the whole table. The cases also rely on its details, such as the rotate keys at
// 0 and 0.5, the single clip "run", and slot, bone and attachment all being called "arm".
const char* BaseDocument = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 1 } ],
  "slots": [ { "name": "arm", "bone": "arm", "attachment": "arm" } ],
  "skins": [ { "name": "default",
               "attachments": { "arm": { "arm": { "sprite": "Arm", "width": 1, "height": 0.5 } } } } ],
  "events": { "hit": {} },
  "clips": {
    "run": {
      "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 30 } ] } },
      "slots": { "arm": { "attachment": [ { "time": 0, "name": "arm" } ] } },
      "events": [ { "time": 0.25, "name": "hit" } ]
    }
  }
})";

} // namespace

// The last key is looked for across the whole clip, not in one timeline: "keys" ends at the scale
// key at 1.25, not the rotate key at 0.7, and in "lateEvent" an event at 2.0 outlasts the bone key
// at 0.5. An explicit duration may run past the keys, as 3 does over 1. Several keys leave out
// their value, which the loader accepts.
TEST(SkeletonLoader, ClipDurationIsTheLastKeyOrTheExplicitDuration) {
    auto data = SkeletonTest::Load(R"({
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "s", "bone": "root" } ],
      "events": { "e": {} },
      "clips": {
        "keys": { "bones": { "root": { "rotate": [ { "time": 0.2 }, { "time": 0.7 } ],
                                       "scale": [ { "time": 1.25, "x": 2 } ] } } },
        "colour": { "slots": { "s": { "color": [ { "time": 0.4, "color": [1, 0, 0] } ] } } },
        "lateEvent": { "bones": { "root": { "rotate": [ { "time": 0.5 } ] } },
                       "events": [ { "time": 2.0, "name": "e" } ] },
        "explicit": { "duration": 3, "bones": { "root": { "rotate": [ { "time": 1 } ] } } },
        "empty": {}
      }
    })");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->ClipDuration("keys"), 1.25f);
    EXPECT_FLOAT_EQ(data->ClipDuration("colour"), 0.4f);
    EXPECT_FLOAT_EQ(data->ClipDuration("lateEvent"), 2.0f);
    EXPECT_FLOAT_EQ(data->ClipDuration("explicit"), 3.0f);
    EXPECT_FLOAT_EQ(data->ClipDuration("empty"), 0.0f);
    // An unknown clip gives -1, which keeps it apart from an existing clip without keys, whose
    // duration is 0.
    EXPECT_FLOAT_EQ(data->ClipDuration("missing"), -1.0f);
}

// Pins the facts about the shipped example that the posing tests build on, such as its skin order
// and the length of "wave". A change to that content file shows up here as well as there.
TEST(SkeletonLoader, ExampleSkeletonLoadsFromContent) {
    auto result =
        LoadSkeletonFile(SkeletonTest::ContentPath("Skeletons/Example.json"), "Skeletons/Example.json");
    ASSERT_TRUE(result) << result.error;
    const SkeletonData& d = *result.data;
    EXPECT_EQ(d.bones.size(), 3u);
    // Parents are stored as indexes into the bone list, so the check compares two indexes, not
    // names.
    EXPECT_EQ(d.bones[d.FindBone("arm")].parent, d.FindBone("body"));
    ASSERT_EQ(d.skins.size(), 2u);
    EXPECT_EQ(d.defaultSkin, 0);
    EXPECT_FLOAT_EQ(d.ClipDuration("idle"), 1.0f);
    EXPECT_FLOAT_EQ(d.ClipDuration("wave"), 1.2f);
    const ClipData* wave = d.FindClip("wave");
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->events.size(), 2u);
    EXPECT_EQ(wave->events[1].intValue, 2);
    // An event key holds an index into the skeleton's declared events, and the name is read from
    // there. The values stay on the key itself, where they can differ from the declaration.
    EXPECT_EQ(d.events[wave->events[1].event].name, "wave_peak");
}

// The first key gives only a time and a name, so it takes all three declared values. The second
// one sets its own string, which replaces the declared "left" for that key alone.
TEST(SkeletonLoader, EventKeysTakeTheDeclaredDefaults) {
    auto data = SkeletonTest::Load(R"({
      "bones": [ { "name": "root" } ],
      "events": { "step": { "int": 3, "float": 0.5, "string": "left" } },
      "clips": { "walk": { "events": [ { "time": 0.1, "name": "step" },
                                       { "time": 0.6, "name": "step", "string": "right" } ] } }
    })");
    ASSERT_TRUE(data);
    const ClipData& walk = *data->FindClip("walk");
    EXPECT_EQ(walk.events[0].intValue, 3);
    EXPECT_FLOAT_EQ(walk.events[0].floatValue, 0.5f);
    EXPECT_EQ(walk.events[0].stringValue, "left");
    EXPECT_EQ(walk.events[1].stringValue, "right");
}

// One row of the table of refused documents: a label, an edit to the base document and the
// complete error text. The label also becomes part of the test's name, so labels must stay
// different even after their punctuation and spaces turn into underscores.
struct BadDocument {
    const char* what;
    // Receives a freshly parsed copy for each case, so an edit cannot leak into the next one. It
    // may replace the whole document, as the case with a list at the top does.
    std::function<void(Json&)> change;
    std::string error;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const BadDocument& c, std::ostream* os) {
    *os << c.what;
}

class SkeletonLoaderBadDocument : public testing::TestWithParam<BadDocument> {};

// Edits the parsed document, then turns it back into text, so the loader is tested through the
// same entry point that takes real file contents. The ordered JSON type keeps the keys in the
// order they were written, which makes the text handed over predictable.
TEST_P(SkeletonLoaderBadDocument, IsRefusedNamingFileAndElement) {
    const BadDocument& c = GetParam();
    Json doc = Json::parse(BaseDocument);
    c.change(doc);
    auto result = LoadSkeletonData(doc.dump(), "Skeletons/Bad.json");
    EXPECT_FALSE(result);
    // Compares the whole message, so a change in the wording, the file name or the path to the
    // element fails the case.
    EXPECT_EQ(result.error, c.error);
}

// Paths join object keys with dots and count list entries from zero. The element named is the one
// where the rule breaks, not always the one that was edited: the first case moves key 0 to 0.6,
// and key 1 at 0.5 is the one reported as going backwards. Unknown bones and slots are refused
// even when nothing is keyed under them, hence the empty objects.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonLoaderBadDocument,
    testing::Values(
        BadDocument{"key times out of order",
                    [](Json& d) { d["clips"]["run"]["bones"]["arm"]["rotate"][0]["time"] = 0.6; },
                    "Skeletons/Bad.json: clips.run.bones.arm.rotate[1]: time goes backwards"},
        BadDocument{"negative time", [](Json& d) { d["clips"]["run"]["events"][0]["time"] = -1; },
                    "Skeletons/Bad.json: clips.run.events[0].time: must not be negative"},
        BadDocument{"clip keys an unknown bone",
                    [](Json& d) { d["clips"]["run"]["bones"]["leg"] = Json::object(); },
                    "Skeletons/Bad.json: clips.run.bones.leg: unknown bone 'leg'"},
        BadDocument{"clip keys an unknown slot",
                    [](Json& d) { d["clips"]["run"]["slots"]["hat"] = Json::object(); },
                    "Skeletons/Bad.json: clips.run.slots.hat: unknown slot 'hat'"},
        BadDocument{"unknown bone timeline",
                    [](Json& d) { d["clips"]["run"]["bones"]["arm"]["spin"] = Json::array(); },
                    "Skeletons/Bad.json: clips.run.bones.arm.spin: unknown timeline (expected rotate, "
                    "translate or scale)"},
        BadDocument{"slot on an unknown bone", [](Json& d) { d["slots"][0]["bone"] = "leg"; },
                    "Skeletons/Bad.json: slots[0].bone: unknown bone 'leg'"},
        BadDocument{"parent not defined before the child", [](Json& d) { d["bones"][1]["parent"] = "hand"; },
                    "Skeletons/Bad.json: bones[1].parent: unknown bone 'hand' (a parent comes before its "
                    "children)"},
        BadDocument{"duplicate bone", [](Json& d) { d["bones"][1]["name"] = "root"; },
                    "Skeletons/Bad.json: bones[1].name: a bone named 'root' already exists"},
        BadDocument{"no bones", [](Json& d) { d["bones"] = Json::array(); },
                    "Skeletons/Bad.json: bones: a skeleton needs at least one bone"},
        BadDocument{
            "setup attachment no skin has", [](Json& d) { d["slots"][0]["attachment"] = "claw"; },
            "Skeletons/Bad.json: slots[0].attachment: no skin has an attachment 'claw' for slot 'arm'"},
        BadDocument{"attachment key no skin has",
                    [](Json& d) { d["clips"]["run"]["slots"]["arm"]["attachment"][0]["name"] = "claw"; },
                    "Skeletons/Bad.json: clips.run.slots.arm.attachment[0].name: no skin has an attachment "
                    "'claw' for slot 'arm'"},
        BadDocument{
            "undeclared event", [](Json& d) { d["clips"]["run"]["events"][0]["name"] = "boom"; },
            "Skeletons/Bad.json: clips.run.events[0].name: unknown event 'boom' (declare it under events)"},
        BadDocument{
            "unknown curve name",
            [](Json& d) { d["clips"]["run"]["bones"]["arm"]["rotate"][0]["curve"] = "smooth"; },
            "Skeletons/Bad.json: clips.run.bones.arm.rotate[0].curve: expected \"linear\", \"stepped\" "
            "or [cx1, cy1, cx2, cy2]"},
        BadDocument{
            "bezier going back in time",
            [](Json& d) {
                // The list reads cx1, cy1, cx2, cy2, so 1.5 is the second time control and the
                // error points at index 2.
                d["clips"]["run"]["bones"]["arm"]["rotate"][0]["curve"] = Json::array({0.2, 0, 1.5, 1});
            },
            "Skeletons/Bad.json: clips.run.bones.arm.rotate[0].curve[2]: a bezier's time control lies "
            "within 0..1"},
        BadDocument{"duration shorter than the keys", [](Json& d) { d["clips"]["run"]["duration"] = 0.3; },
                    "Skeletons/Bad.json: clips.run.duration: 0.3 is before the clip's last key at 0.5"},
        BadDocument{"text where a number belongs", [](Json& d) { d["bones"][1]["x"] = "1"; },
                    "Skeletons/Bad.json: bones[1].x: expected a number, found text"},
        BadDocument{"misspelt field", [](Json& d) { d["bones"][1]["rotaion"] = 10; },
                    "Skeletons/Bad.json: bones[1].rotaion: unknown field"},
        BadDocument{"colour out of range",
                    [](Json& d) {
                        // Three values are a valid colour, as the duration test's [1, 0, 0] shows.
                        // The fault is only the 2 in the middle, hence index 1.
                        d["slots"][0]["color"] = Json::array({1, 2, 1});
                    },
                    "Skeletons/Bad.json: slots[0].color[1]: colour values lie within 0..1"},
        BadDocument{"attachment without a size",
                    [](Json& d) { d["skins"][0]["attachments"]["arm"]["arm"].erase("width"); },
                    "Skeletons/Bad.json: skins[0].attachments.arm.arm.width: missing"},
        BadDocument{"skin for an unknown slot",
                    [](Json& d) { d["skins"][0]["attachments"]["leg"] = Json::object(); },
                    "Skeletons/Bad.json: skins[0].attachments.leg: unknown slot 'leg'"},
        BadDocument{"default skin not first",
                    [](Json& d) {
                        // Inserting in front pushes the default skin to index 1, which is where
                        // the error is reported. The nested braces build an object with a name
                        // field, because the JSON library reads a list of pairs that start with
                        // text as an object.
                        d["skins"].insert(d["skins"].begin(), Json{{"name", "blue"}});
                    },
                    "Skeletons/Bad.json: skins[1].name: the default skin must be the first skin"},
        BadDocument{"document is a list", [](Json& d) { d = Json::array(); },
                    "Skeletons/Bad.json: document: expected an object, found a list"}),
    [](const testing::TestParamInfo<BadDocument>& info) {
        // Test names may hold only letters, digits and underscores, so "no bones" becomes
        // "no_bones". The cast keeps isalnum defined for characters whose plain char value is
        // negative.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SkeletonLoader, InvalidJsonNamesFileAndPosition) {
    auto result =
        LoadSkeletonData("{ \"bones\": [ { \"name\": \"root\" }\n  oops ] }", "Skeletons/Broken.json");
    EXPECT_FALSE(result);
    // Searching backwards from position 0 can only match at the start, so this checks a prefix.
    // The rest of the message is the JSON library's own wording and is left open.
    EXPECT_EQ(result.error.rfind("Skeletons/Broken.json: not valid JSON: parse error at line 2, column 3", 0),
              0u)
        << result.error;
}

TEST(SkeletonLoader, MissingFileIsAnError) {
    // The error uses the second argument, the name for display, and not the path that was tried.
    auto result = LoadSkeletonFile("/nonexistent/Skeletons/None.json", "Skeletons/None.json");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "Skeletons/None.json: cannot open the file");
}
