// Full-screen backdrops on any screen shape: the picture keeps its own shape (a round sun stays round)
// and covers the camera's whole view, centred, with the overhang cut off equally on both sides. Shown
// on the home screen as the player sees it, and on a strip page that must not reach over its neighbours.

#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Backdrop.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace {

using Engine::UI::Backdrop;

// Screen size in pixels. The name becomes the suffix of the generated test's name, so it must be
// unique and made of letters and digits.
struct Shape {
    const char* name;
    float width, height;
};

// Aspect ratios of about 1.33, 1.78, 2.17 and 1. They lie on both sides of the 1.6 picture used
// for the page test.
const Shape Shapes[] = {{"FourByThree", 1440, 1080},
                        {"SixteenByNine", 1920, 1080},
                        {"NineteenAndAHalfByNine", 2340, 1080},
                        {"Square", 1080, 1080}};

// The backdrop's one draw: its world rectangle, the part of the picture shown, the picture's size.
struct Drawn {
    Engine::Rect rect;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Engine::Vector2 imageSize;
};

// Builds a fresh draw list from the loaded scenes and takes the first quad drawn for this object.
// Six vertices are two triangles, of which numbers 0 and 2 are read as the bottom-left and
// top-right corners, so this depends on the builder's vertex order. Returns false and leaves out
// as it was if the object draws no such quad.
bool Find(Engine::Testing::Harness& h, const Engine::GameObject* backdrop, Drawn& out) {
    Engine::DrawList list;
    Engine::RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    for (const Engine::DrawCommand& c : list.commands) {
        if (c.source != backdrop || c.vertices.size() != 6)
            continue;
        const Engine::DrawVertex& bl = c.vertices[0];
        const Engine::DrawVertex& tr = c.vertices[2];
        out.rect = {bl.position.x, bl.position.y, tr.position.x - bl.position.x,
                    tr.position.y - bl.position.y};
        out.u0 = bl.uv.x, out.v0 = bl.uv.y, out.u1 = tr.uv.x, out.v1 = tr.uv.y;
        out.imageSize = c.imageWorldSize;
        return true;
    }
    return false;
}

// The picture shown is the picture's own shape, centred, and exactly fills what is drawn.
void ExpectKeepsItsShape(const Drawn& d, float pictureAspect, const std::string& where) {
    EXPECT_NEAR(d.imageSize.x / d.imageSize.y, pictureAspect, 1e-3f) << where << ": not squashed";
    // imageSize is the whole picture in world units, before cropping. A 1.6 picture covering a 10
    // by 10 area is 16 by 10; showing u from 0.1875 to 0.8125 gives 16 * 0.625 = 10, the width
    // drawn.
    EXPECT_NEAR(d.rect.width, d.imageSize.x * (d.u1 - d.u0), 1e-3f) << where;
    EXPECT_NEAR(d.rect.height, d.imageSize.y * (d.v1 - d.v0), 1e-3f) << where;
    // Equal overhang means the part cut off on the left, u0, matches the part cut off on the
    // right, 1 - u1. In the example above both are 0.1875.
    EXPECT_NEAR(d.u0, 1 - d.u1, 1e-5f) << where << ": centred across";
    EXPECT_NEAR(d.v0, 1 - d.v1, 1e-5f) << where << ": centred up and down";
    // If both axes were cropped, the picture would be larger than covering needs and more of it
    // would be lost than necessary.
    EXPECT_TRUE(d.u0 < 1e-5f || d.v0 < 1e-5f) << where << ": one axis is shown whole";
}

class HomeScreenBackdrop : public ::testing::TestWithParam<Shape> {};

TEST_P(HomeScreenBackdrop, CoversTheWholeViewAndKeepsThePicturesShape) {
    const Shape s = GetParam();
    Engine::Testing::HarnessOptions options;
    options.withCamera = false; // the scene brings its own
    Engine::Testing::Harness h(options);
    // Set before the scene is loaded and stepped, so the camera and the layout are measured for
    // this screen shape.
    h.GetBackend().SetScreenSize({s.width, s.height});
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    Engine::GameObject* background = h.Find("HUDSystem/StartPanel/Background");
    ASSERT_NE(background, nullptr);
    auto* backdrop = background->GetComponent<Backdrop>();
    ASSERT_NE(backdrop, nullptr) << "the home screen's backdrop is a Backdrop";
    // Both sizes must be positive because their ratio is the expected shape further down; a zero
    // height would make it meaningless.
    ASSERT_TRUE(backdrop->sprite && backdrop->sprite->width > 0 && backdrop->sprite->height > 0);
    Drawn d;
    ASSERT_TRUE(Find(h, background, d)) << "the backdrop is drawn";

    // The camera's view and the drawn rectangle are both in world units, so they can be compared
    // directly whatever the pixel size.
    const Engine::Rect view = Engine::Camera::Main()->ViewRect();
    EXPECT_NEAR(d.rect.x, view.x, 1e-3f);
    EXPECT_NEAR(d.rect.y, view.y, 1e-3f);
    EXPECT_NEAR(d.rect.width, view.width, 1e-3f);
    EXPECT_NEAR(d.rect.height, view.height, 1e-3f);
    ExpectKeepsItsShape(
        d, static_cast<float>(backdrop->sprite->width) / static_cast<float>(backdrop->sprite->height),
        s.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeScreenBackdrop, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

class PageBackdrop : public ::testing::TestWithParam<Shape> {};

TEST_P(PageBackdrop, CoversTheViewsHeightWithinItsPageAndKeepsThePicturesShape) {
    const Shape s = GetParam();
    Engine::Testing::Harness h;
    h.GetBackend().SetScreenSize({s.width, s.height});
    Engine::GameObject* root = Engine::GameObject::Create("Canvas", nullptr, true);
    root->AddComponent<Engine::UI::Canvas>();
    // A page of a strip, one design width wide, placed beside the first.
    Engine::GameObject* page = Engine::GameObject::Create("Page_1", root->GetTransform(), true);
    auto* pageRect = page->GetComponent<Engine::RectTransform>();
    pageRect->SetSizeDelta({1920, 1080});
    pageRect->SetAnchoredPosition({1920, 0});
    Engine::GameObject* object = Engine::GameObject::Create("Background", page->GetTransform(), true);
    auto* backdrop = object->AddComponent<Backdrop>();
    // The sprite gets only a size, no image: 1600 by 1000 is the 1.6 expected at the end of the
    // test.
    backdrop->sprite = std::make_shared<Engine::Sprite>();
    backdrop->sprite->width = 1600;
    backdrop->sprite->height = 1000;
    // Limits the backdrop to its page across, while its height still follows the camera's view. So
    // the width is checked below against the page and the height against the view.
    backdrop->keepParentWidth = true;
    h.Step();
    Drawn d;
    ASSERT_TRUE(Find(h, object, d));

    const Engine::Rect view = Engine::Camera::Main()->ViewRect();
    // Read after the step, and in world units like the view, because the page's size and position
    // above are given in canvas units.
    const Engine::Rect pageWorld = pageRect->WorldRect();
    EXPECT_NEAR(d.rect.x, pageWorld.x, 1e-3f) << "not over the neighbouring page";
    EXPECT_NEAR(d.rect.width, pageWorld.width, 1e-3f);
    EXPECT_NEAR(d.rect.y, view.y, 1e-3f) << "the view's whole height";
    EXPECT_NEAR(d.rect.height, view.height, 1e-3f);
    ExpectKeepsItsShape(d, 1.6f, s.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageBackdrop, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

TEST(BackdropCrop, APictureWithoutAShapeIsShownWhole) {
    // Zero, negative, infinite and not-a-number aspects cannot be used for a crop. NaN needs care,
    // because every ordered comparison with it is false and a plain "not above zero" test written
    // as aspect <= 0 lets it through.
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // Only the first aspect is unusable; the second is an ordinary 16:9. The crop must then be
        // the full range from 0 to 1 on both axes, compared exactly.
        const Backdrop::Crop c = Backdrop::CoverCrop(bad, 16.0f / 9.0f);
        EXPECT_EQ(c.u0, 0);
        EXPECT_EQ(c.v0, 0);
        EXPECT_EQ(c.u1, 1);
        EXPECT_EQ(c.v1, 1);
    }
}

} // namespace
