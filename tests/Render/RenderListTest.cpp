// The render-list builder on the null backend: what is drawn, in which order, clipped and faded how,
// and the geometry of filled images.

#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Outline.h"
#include "Engine/UI/RectMask.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Fills in only the name and the pixel size, with no file behind it. The size matters to sliced
// images, whose borders turn into uv by dividing by it.
std::shared_ptr<Sprite> TestSprite(int w = 100, int h = 100) {
    auto s = std::make_shared<Sprite>();
    s->name = "test";
    s->width = w;
    s->height = h;
    return s;
}

GameObject* MakeCanvas(const char* name, int order) {
    GameObject* o = GameObject::Create(name, nullptr, true);
    o->AddComponent<UI::Canvas>()->sortingOrder = order;
    return o;
}

// Position and size are in canvas units, 108 to a world unit, and the position is that of the
// image's centre. No sprite is assigned, so callers that need one must set it themselves.
UI::Image* MakeImage(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent->GetTransform(), true);
    auto* rt = o->GetRectTransform();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return o->AddComponent<UI::Image>();
}

// Turns each command into the path of the object that issued it, such as "Back/C". A command
// without a source becomes "?" instead of being skipped, so the result stays as long as the
// command list and a stray command shows up in the comparison.
std::vector<std::string> Sources(const DrawList& list) {
    std::vector<std::string> names;
    for (const DrawCommand& c : list.commands)
        names.push_back(c.source ? c.source->Path() : "?");
    return names;
}

// Reads the vertices as a plain triangle list and adds half the absolute cross product of two
// edges of each triangle: (0,0), (2,0), (0,1) gives |2 * 1 - 0 * 0| / 2 = 1. The absolute value
// makes winding irrelevant, but overlapping triangles count twice.
float Area(const std::vector<DrawVertex>& v) {
    float a = 0;
    // Written as i + 2 < size, because size - 2 would wrap around for an empty list.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

} // namespace

// Canvases and sprites share one sortingOrder scale here: -1, 0, 5, 10. Front is created before
// Back, so creation order alone could not give the expected result.
TEST(RenderList, WorldBeforeCanvasesOrderedBySortingOrderThenTree) {
    Testing::Harness h;
    GameObject* front = MakeCanvas("Front", 5);
    MakeImage("A", front, {0, 0}, {10, 10});
    MakeImage("B", front, {0, 0}, {10, 10});
    GameObject* back = MakeCanvas("Back", -1);
    MakeImage("C", back, {0, 0}, {10, 10});
    GameObject* spriteObj = GameObject::Create("Sprite");
    auto* sr = spriteObj->AddComponent<SpriteRenderer>();
    sr->sprite = TestSprite();
    sr->sortingOrder = 0;
    GameObject* late = GameObject::Create("LateSprite");
    auto* sr2 = late->AddComponent<SpriteRenderer>();
    sr2->sprite = TestSprite();
    sr2->sortingOrder = 10;
    h.Step();

    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    EXPECT_EQ(Sources(list),
              (std::vector<std::string>{"Back/C", "Sprite", "Front/A", "Front/B", "LateSprite"}));

    // Sibling order decides inside a canvas.
    front->GetTransform()->Find("B")->SetAsFirstSibling();
    // The same list is passed again without clearing, and the exact comparison below holds only if
    // Build replaces the old commands. No frame is stepped either, so the new sibling order must
    // be read from the tree at build time.
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    EXPECT_EQ(Sources(list),
              (std::vector<std::string>{"Back/C", "Sprite", "Front/B", "Front/A", "LateSprite"}));

    // Inactive objects and disabled components draw nothing.
    front->GetTransform()->Find("A")->GetGameObject()->SetActive(false);
    sr->SetEnabled(false);
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    EXPECT_EQ(Sources(list), (std::vector<std::string>{"Back/C", "Front/B", "LateSprite"}));
}

TEST(RenderList, MasksClipChildrenAndNest) {
    Testing::Harness h;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    UI::Image* outer = MakeImage("Outer", canvas, {0, 0}, {216, 216}); // 2 x 2 world units
    outer->GetGameObject()->AddComponent<UI::RectMask>();
    // Centred one world unit to the right and 2 x 1 units large, so it spans x 0 to 2 and y -0.5
    // to 0.5. Half of it lies outside Outer, which makes the intersection differ from both masks.
    UI::Image* inner = MakeImage("Inner", outer->GetGameObject(), {108, 0}, {216, 108});
    inner->GetGameObject()->AddComponent<UI::RectMask>();
    // Larger than both masks, so the clip checked below can only come from them and not from the
    // leaf's own rectangle.
    MakeImage("Leaf", inner->GetGameObject(), {0, 0}, {500, 500});
    h.Step();

    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    // Commands follow the tree: Outer, Inner, Leaf. This has to be an ASSERT, since the lines
    // below index into the list.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_FALSE(list.commands[0].clipped) << "a mask does not clip its own graphic";
    ASSERT_TRUE(list.commands[1].clipped);
    EXPECT_NEAR(list.commands[1].clip.x, -1, 1e-4);
    EXPECT_NEAR(list.commands[1].clip.width, 2, 1e-4);
    // The leaf sees both masks: x from 0 (inner's left) to 1 (outer's right), y from -0.5 to 0.5.
    ASSERT_TRUE(list.commands[2].clipped);
    const Rect& c = list.commands[2].clip;
    EXPECT_NEAR(c.x, 0, 1e-4);
    EXPECT_NEAR(c.width, 1, 1e-4);
    EXPECT_NEAR(c.y, -0.5, 1e-4);
    EXPECT_NEAR(c.height, 1, 1e-4);
}

TEST(RenderList, CanvasGroupsMultiplyAlphaAndZeroAlphaDrawsNothing) {
    Testing::Harness h;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* group = GameObject::Create("Group", canvas->GetTransform(), true);
    group->AddComponent<UI::CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = GameObject::Create("Inner", group->GetTransform(), true);
    inner->AddComponent<UI::CanvasGroup>()->alpha = 0.5f;
    UI::Image* img = MakeImage("Img", inner, {0, 0}, {10, 10});
    // The image's own alpha is multiplied by both groups above it: 0.8 * 0.5 * 0.5 = 0.2.
    img->color = {1, 0, 0, 0.8f};
    h.Step();

    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    ASSERT_EQ(list.commands.size(), 1u);
    for (const DrawVertex& v : list.commands[0].vertices)
        EXPECT_NEAR(v.color.a, 0.2f, 1e-5);

    // Only the outer group goes to zero while the inner one stays at 0.5. The product is still
    // zero, and the command is then left out altogether, not emitted with invisible vertices.
    group->GetComponent<UI::CanvasGroup>()->alpha = 0;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    EXPECT_TRUE(list.commands.empty());
}

TEST(RenderList, UiIsScaledFromTheReferenceScreen) {
    Testing::Harness h;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // Divided by 108, the centre becomes (1, 0.5) and the size 2 x 1, hence the bounds 0 to 2 and
    // 0 to 1 expected below.
    MakeImage("Img", canvas, {108, 54}, {216, 108});
    h.Step();
    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.view.height, 10, 1e-4);
    // The bounds are gathered over all vertices, so the test does not depend on the order in which
    // the quad's corners are emitted.
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const DrawVertex& v : list.commands[0].vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    EXPECT_NEAR(minX, 0, 1e-4);
    EXPECT_NEAR(maxX, 2, 1e-4);
    EXPECT_NEAR(minY, 0, 1e-4);
    EXPECT_NEAR(maxY, 1, 1e-4);
}

// Each case checks the area and two probe points, because the area alone would also accept the
// right share filled from the wrong side. The radial amounts are ones where a share of the angle
// is also that share of the area; a 36 degree sweep from the middle of a square's side, for
// instance, covers about 0.09 of it and not 0.1.
TEST(RenderList, FilledImagesCoverTheFilledShareOfTheRectangle) {
    struct Case {
        UI::Image::FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        Vector2 inside;  // uv that must be covered
        Vector2 outside; // uv that must not
    };
    using M = UI::Image::FillMethod;
    const Case cases[] = {
        {M::Horizontal, 0, 0.25f, true, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {M::Horizontal, 1, 0.25f, true, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {M::Vertical, 0, 0.5f, true, {0.5f, 0.2f}, {0.5f, 0.8f}},
        {M::Vertical, 1, 0.5f, true, {0.5f, 0.8f}, {0.5f, 0.2f}},
        // From the top, clockwise: the right half fills first.
        {M::Radial360, 2, 0.5f, true, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {M::Radial360, 2, 0.5f, false, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {M::Radial360, 0, 0.25f, true, {0.2f, 0.2f}, {0.8f, 0.2f}},
        {M::Radial180, 0, 0.5f, true, {0.2f, 0.6f}, {0.8f, 0.6f}},
        {M::Radial90, 0, 0.5f, true, {0.2f, 0.8f}, {0.8f, 0.2f}},
    };
    // Tests the point against every triangle in uv space. It lies inside when the three side
    // values do not mix signs, so either winding works and a point exactly on an edge counts as
    // covered; probe points should therefore keep away from the fill's boundary.
    auto covered = [](const std::vector<DrawVertex>& v, Vector2 p) {
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            Vector2 a = v[i].uv, b = v[i + 1].uv, c = v[i + 2].uv;
            // Twice the signed area of p1, p2, q: positive when q is to the left of the direction
            // from p1 to p2, zero when it is on that line.
            auto side = [](Vector2 p1, Vector2 p2, Vector2 q) {
                return (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
            };
            float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos))
                return true;
        }
        return false;
    };
    for (const Case& k : cases) {
        UI::Image image;
        image.type = UI::Image::Type::Filled;
        image.fillMethod = k.method;
        image.fillOrigin = k.origin;
        image.fillAmount = k.amount;
        image.fillClockwise = k.clockwise;
        std::vector<DrawVertex> v;
        // The rectangle is deliberately not square. Half of Radial90 must cover 10000 of 20000
        // square units, which needs a cut along the diagonal; a true 45 degree cut from the corner
        // would leave only 5000 on one side.
        RenderListBuilder::ImageGeometry(image, {0, 0, 200, 100}, Color::White(), v);
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(k.method)) + " origin " +
                     std::to_string(k.origin));
        EXPECT_NEAR(Area(v), 200 * 100 * k.amount, 1) << "the fan covers exactly the filled share";
        EXPECT_TRUE(covered(v, k.inside));
        EXPECT_FALSE(covered(v, k.outside));
    }
    UI::Image empty;
    empty.type = UI::Image::Type::Filled;
    empty.fillAmount = 0;
    std::vector<DrawVertex> none;
    // An amount of zero must give no vertices at all, not triangles collapsed to nothing.
    RenderListBuilder::ImageGeometry(empty, {0, 0, 10, 10}, Color::White(), none);
    EXPECT_TRUE(none.empty());
}

TEST(RenderList, SlicedImagesKeepTheirBordersAndShrinkThemWhenTooSmall) {
    UI::Image image;
    image.sprite = TestSprite(100, 100);
    image.sprite->borderLeft = image.sprite->borderRight = 20;
    image.sprite->borderTop = image.sprite->borderBottom = 20;
    image.type = UI::Image::Type::Sliced;
    std::vector<DrawVertex> v;
    RenderListBuilder::ImageGeometry(image, {0, 0, 300, 60}, Color::White(), v);
    // Three columns by three rows of patches, each made of two triangles with their own six
    // vertices.
    ASSERT_EQ(v.size(), 9u * 6u);
    // Bottom-left corner patch: 20 x 20 units showing uv 0..0.2.
    EXPECT_NEAR(v[2].position.x, 20, 1e-4);
    EXPECT_NEAR(v[2].position.y, 20, 1e-4);
    EXPECT_NEAR(v[2].uv.x, 0.2f, 1e-4);
    // The patches must tile the rectangle: columns of 20, 260 and 20 by rows of 20, 20 and 20 add
    // up to 18000.
    EXPECT_NEAR(Area(v), 300 * 60, 1e-2);

    // Cleared so that v[2] below is a vertex of the second call and not one left from the first.
    v.clear();
    // The two 20-unit borders need 40 units where only 20 exist, so each is halved to 10.
    RenderListBuilder::ImageGeometry(image, {0, 0, 20, 20}, Color::White(), v);
    EXPECT_NEAR(v[2].position.x, 10, 1e-4) << "borders share a rectangle smaller than both";
}

TEST(RenderList, RichTextColourTags) {
    std::vector<TextSpan> spans;
    Color base{0.1f, 0.2f, 0.3f, 0.5f};
    RenderListBuilder::ParseRichText(
        "a <color=red>b <color=#00FF00>c</color></color> d <b>e</b> <color=nope>f", base, true, spans);
    // Tags nest: the inner closing tag returns to red and the outer one to the base colour. The
    // empty stretch between the two closing tags yields no span, which is why there are four and
    // not five.
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].text, "a ");
    EXPECT_EQ(spans[0].color, base);
    EXPECT_EQ(spans[1].text, "b ");
    EXPECT_EQ(spans[1].color, (Color{1, 0, 0, 0.5f})) << "a tag's colour keeps the text's alpha";
    EXPECT_EQ(spans[2].text, "c");
    EXPECT_EQ(spans[2].color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(spans[3].text, " d <b>e</b> <color=nope>f") << "other tags are drawn as written";

    spans.clear();
    // With the flag false no tag is interpreted, and the whole string comes back as one span.
    RenderListBuilder::ParseRichText("<color=red>x</color>", base, false, spans);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<color=red>x</color>");
}

TEST(RenderList, OutlinesDrawFourShiftedCopiesBehind) {
    Testing::Harness h;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    UI::Image* img = MakeImage("Img", canvas, {0, 0}, {108, 108});
    auto* outline = img->GetGameObject()->AddComponent<UI::Outline>();
    outline->effectColor = {0, 0, 1, 1};
    // 10.8 canvas units are 0.1 world units, the shift measured at the end of this test.
    outline->effectDistance = {10.8f, -10.8f};
    h.Step();
    DrawList list;
    RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_EQ(list.commands[4].vertices[0].color, Color::White()) << "the graphic itself is last";
    EXPECT_EQ(list.commands[0].vertices[0].color, (Color{0, 0, 1, 1}));
    // Compares the same vertex of the first copy and of the graphic, so the difference is the pure
    // offset. Only the first copy's x is pinned down.
    EXPECT_NEAR(list.commands[0].vertices[0].position.x - list.commands[4].vertices[0].position.x, 0.1f,
                1e-4);
}

TEST(RenderList, LinesAreQuadsOfTheirWidth) {
    std::vector<DrawVertex> v;
    // The path turns a right angle at (2, 0). A mitre lengthens a segment's outer edge by as much
    // as it shortens the inner one, so each segment keeps its area of 2 * 0.5 = 1.
    RenderListBuilder::LineGeometry({{0, 0}, {2, 0}, {2, 2}}, 0.5f, Color::White(), v);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(Area(v), 2 * 0.5f * 2, 0.01f) << "two segments of length 2 and width 0.5, mitred";
    v.clear();
    // Two equal points give a segment without a direction, from which no width could be laid out,
    // so it has to be dropped.
    RenderListBuilder::LineGeometry({{1, 1}, {1, 1}}, 0.5f, Color::White(), v);
    EXPECT_TRUE(v.empty()) << "a line of one distinct point draws nothing";
}

TEST(RenderList, ParticlesBurstOnTheGameClockAndReplayWithTheSeed) {
    // Runs the effect from start to end in a harness of its own and returns the particles' x
    // positions after 31 frames. It returns a value, so it uses EXPECT throughout: gtest's ASSERT
    // macros only work in functions returning void.
    auto run = [](std::uint64_t seed) {
        Testing::HarnessOptions o;
        o.seed = seed;
        Testing::Harness h(o);
        GameObject* obj = GameObject::Create("Fx");
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->preset = "Confetti";
        h.Step();
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_EQ(ps->Particles().size(), 70u) << "the burst at time 0";
        EXPECT_NEAR(ps->Duration(), 2.5f, 1e-5);
        // Lets the particles travel before they are sampled, so the positions also reflect how
        // they move and not just where they start.
        h.Step(30);
        std::vector<float> xs;
        for (const Particle& p : ps->Particles())
            xs.push_back(p.position.x);
        DrawList list;
        RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
        // All particles of one system go into a single command.
        EXPECT_EQ(list.commands.size(), 1u);
        // Together with the 31 frames already run, this outlasts the 2.5 second duration and the
        // life of the last particles.
        h.Seconds(3);
        EXPECT_FALSE(ps->IsPlaying()) << "a one-shot effect ends after its duration and last particle";
        EXPECT_TRUE(ps->Particles().empty());
        return xs;
    };
    // The third run guards the first comparison: if the seed were ignored, a and b would still
    // match, but c would match them too.
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RenderList, ParticleStopEndsEmissionAndAMissingPresetIsReported) {
    Testing::Harness h;
    GameObject* obj = GameObject::Create("Fx");
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->preset = "Sparkle";
    h.Step(10);
    ASSERT_TRUE(ps->IsPlaying());
    // Stop takes effect at once for IsPlaying, without a frame in between, but does not promise
    // that living particles vanish.
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    std::size_t left = ps->Particles().size();
    h.Step();
    // Less or equal, because particles still alive may expire during this frame.
    EXPECT_LE(ps->Particles().size(), left) << "no new particles after Stop";
    // Unlike Stop, Clear removes the living particles immediately, with no step needed.
    ps->Clear();
    EXPECT_TRUE(ps->Particles().empty());

    auto* missing = GameObject::Create("Bad")->AddComponent<ParticleSystem>();
    missing->preset = "NoSuchEffect";
    // The preset's name is set after the component is added, and it is this frame that tries to
    // load it. The failure leaves the system not playing and logs the name with its "Effects/"
    // prefix.
    h.Step();
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_TRUE(h.Log().Contains("Effects/NoSuchEffect"));
}
