// Scenes and templates from content files: fields, references, copies, and errors that name the file
// and the field path.

#include "Engine/Content/Assets.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Reflection/EnumNames.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

enum class Mood { Calm = 0, Happy = 1 };

// Has one field for each kind of value the loader is tested on: number, flag, text, enum, list,
// colour, and references to an object and to a component.
class Probe : public Component {
public:
    float speed = 0;
    bool on = false;
    std::string label;
    Mood mood = Mood::Calm;
    std::vector<Vector3> points;
    Color tint;
    Ref<GameObject> target;
    Ref<Probe> partner;
    // Binds each key in the content file to a member. The same keys appear in the field paths of
    // error messages.
    static void Describe(Fields<Probe>& f) {
        f.Field("speed", &Probe::speed);
        f.Field("on", &Probe::on);
        f.Field("label", &Probe::label);
        f.Field("mood", &Probe::mood);
        f.Field("points", &Probe::points);
        f.Field("tint", &Probe::tint);
        f.Field("target", &Probe::target);
        f.Field("partner", &Probe::partner);
    }
};

} // namespace

// Stands outside the unnamed namespace because a template of Engine can only be specialised in a
// namespace that encloses it.
template <> struct Engine::EnumNames<Mood> {
    static constexpr EnumName<Mood> items[] = {{Mood::Calm, "Calm"}, {Mood::Happy, "Happy"}};
};

// Content files use this registered name in "type", not the C++ class name.
ENGINE_COMPONENT(Probe, "TestProbe");

namespace {

struct LoaderTest : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("borrik-content-" + std::to_string(::getpid()));
    // A pointer, because the harness can be built only after SetUp has written the build list and
    // filled in the content folder.
    std::unique_ptr<Testing::Harness> h;

    void SetUp() override {
        std::filesystem::create_directories(dir / "Scenes");
        Write("Scenes/BuildList.json", R"({"scenes": ["Start"]})");
        Testing::HarnessOptions o;
        o.contentDir = dir.string();
        h = std::make_unique<Testing::Harness>(o);
    }
    void TearDown() override {
        // The harness goes first, so the content folder outlives everything that was loaded from
        // it.
        h.reset();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        // Replaces any earlier file of that name, which the error cases rely on. The temporary
        // stream closes at the end of the statement, so the text is complete on disk before a load
        // reads it.
        std::ofstream(dir / name) << text;
    }
};

TEST_F(LoaderTest, FillsFieldsAndResolvesReferencesOfTheSameFile) {
    // "partner" names an object that comes later in the file, so references can be resolved only
    // after all the objects exist.
    Write("Scenes/Start.json", R"({"objects": [
        {"name": "Canvas", "rect": {"sizeDelta": [200, 100]}, "children": [
            {"name": "Button", "rect": {"anchoredPosition": [10, 20]},
             "components": [{"type": "TestProbe", "speed": 2.5, "on": true, "label": "go",
                             "mood": "Happy", "points": [[1, 2, 3], [4, 5]], "tint": "#FF000080",
                             "target": "Canvas", "partner": "Other"}]}]},
        {"name": "Other", "active": false, "position": [1, 2, 0],
         "components": [{"type": "TestProbe", "enabled": false}]}]})");
    ASSERT_TRUE(h->LoadScene("Start")) << h->Log().Lines().back().text;
    GameObject* button = h->Find("Canvas/Button");
    ASSERT_NE(button, nullptr);
    auto* p = button->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->label, "go");
    EXPECT_EQ(p->mood, Mood::Happy);
    ASSERT_EQ(p->points.size(), 2u);
    // A point given as two numbers gets z = 0.
    EXPECT_EQ(p->points[1], (Vector3{4, 5, 0}));
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255, 1e-3);
    EXPECT_EQ(p->target.Get(), h->Find("Canvas"));
    // The file names only the object. Since the field is a reference to a Probe, the loader takes
    // that component from it.
    EXPECT_EQ(p->partner.Get(), h->Find("Other")->GetComponent<Probe>());
    EXPECT_FALSE(h->Find("Other")->ActiveSelf());
    // The component's "enabled" and the object's "active" are separate flags, and the file sets
    // both to false here.
    EXPECT_FALSE(p->partner->Enabled());
    EXPECT_EQ(button->GetRectTransform()->AnchoredPosition(), (Vector2{10, 20}));
}

TEST_F(LoaderTest, ErrorsNameTheFileAndTheFieldPathAndLeaveTheSceneUnbuilt) {
    struct Case {
        const char* scene;
        // A fragment that must appear in the logged message: a field path, a missing name, or for
        // malformed JSON the file name with its line.
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "speed": "fast"}]}]})",
         "objects[0].components[0].speed"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "Missing"}]}]})",
         "no object at 'Missing'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1]}]}]})",
         "objects[0].children[0].position"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "mood": "Grumpy"}]}]})",
         "objects[0].components[0].mood"},
        {R"({"objects": [{"template": "Missing"}]})", "template 'Missing' not found"},
        {R"({"objects": [ {"name": })", "Start.json:1:"},
    };
    for (const Case& c : cases) {
        Write("Scenes/Start.json", c.scene);
        // Clears the previous case's messages, so an old error cannot satisfy this case's search.
        h->Log().Clear();
        EXPECT_FALSE(h->LoadScene("Start")) << c.scene;
        bool named = false;
        for (const LogLine& l : h->Log().Lines())
            named = named || (l.text.find(c.expected) != std::string::npos &&
                              l.text.find("Start.json") != std::string::npos);
        EXPECT_TRUE(named) << c.scene;
        // In several cases A itself is well formed and only a component or a child is wrong, yet A
        // must not remain in the scene either.
        EXPECT_EQ(h->Find("A"), nullptr);
    }
}

TEST_F(LoaderTest, TemplatesAreCopiedWithOverridesAndLiveCopiesRemapInnerReferences) {
    // Inside the template, "Pair/Right" starts from the template's own root name. It must still
    // resolve when the scene names its copy "First".
    Write("UI/Pair.json", R"({"name": "Pair", "children": [
        {"name": "Left", "components": [{"type": "TestProbe", "partner": "Pair/Right", "label": "L"}]},
        {"name": "Right", "components": [{"type": "TestProbe", "label": "R"}]}]})");
    // Overrides are keyed by child name, then component type, then field. They may also refer to
    // scene objects such as "Outside", which the template knows nothing of.
    Write("Scenes/Start.json", R"({"objects": [
        {"name": "Outside"},
        {"template": "UI/Pair", "name": "First", "position": [3, 0, 0],
         "overrides": {"Right": {"TestProbe": {"label": "changed", "target": "Outside"}}}}]})");
    ASSERT_TRUE(h->LoadScene("Start"));
    auto* left = h->Find("First/Left")->GetComponent<Probe>();
    auto* right = h->Find("First/Right")->GetComponent<Probe>();
    EXPECT_EQ(left->partner.Get(), right);
    EXPECT_EQ(right->label, "changed");
    EXPECT_EQ(right->target.Get(), h->Find("Outside"));

    // Copies the live object, not the template file, so the overridden label and target must come
    // along too.
    GameObject* copy = ObjectLoader::Instantiate(*h->Find("First"), nullptr);
    ASSERT_NE(copy, nullptr);
    // Searches from the copy's own transform, because a path such as "First/Left" could lead to
    // the original's child.
    auto* copyLeft = copy->GetTransform()->Find("Left")->GetGameObject()->GetComponent<Probe>();
    auto* copyRight = copy->GetTransform()->Find("Right")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(copyLeft->partner.Get(), copyRight) << "inside references point into the copy";
    EXPECT_EQ(copyRight->target.Get(), h->Find("Outside")) << "outside references stay";
    EXPECT_EQ(copyRight->label, "changed");
    // The 3 comes from the scene entry's position; the template sets none.
    EXPECT_FLOAT_EQ(copy->GetTransform()->LocalPosition().x, 3);
}

TEST_F(LoaderTest, SettingsAssetsAreReadByName) {
    // A plain struct with Describe is enough for settings; unlike Probe it is not registered as a
    // component.
    struct Settings {
        int count = 1;
        std::string title;
        static void Describe(Fields<Settings>& f) {
            f.Field("count", &Settings::count);
            f.Field("title", &Settings::title);
        }
    };
    Write("My setting.json", R"({"count": 7, "title": "hi"})");
    // The name is the file's name without ".json", spaces included.
    auto s = Assets::LoadSettings<Settings>("My setting");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 7);
    // A missing file gives null and a log line containing the name, so callers have to check the
    // result.
    EXPECT_EQ(Assets::LoadSettings<Settings>("Missing setting"), nullptr);
    EXPECT_TRUE(h->Log().Contains("Missing setting"));
    // An empty string means that no file was found, and a name with ".." steps gets that answer
    // here.
    EXPECT_EQ(Assets::FindFile("../etc/passwd", {""}), "");
}

} // namespace
