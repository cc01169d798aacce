// Full-screen backdrops on any screen shape: the picture keeps its own shape (a round sun stays round)
// and is shown whole, centred, and the rest of the camera's view continues the picture's edges, so the
// view is covered with nothing of the picture cut off. Shown on the home screen as the player sees it,
// and on a strip page that must not reach over its neighbours.

#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Backdrop.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::UI::Backdrop;

struct Shape {
    const char* name;
    float width, height;
};

const Shape Shapes[] = {{"FourByThree", 1440, 1080},
                        {"SixteenByNine", 1920, 1080},
                        {"NineteenAndAHalfByNine", 2340, 1080},
                        {"Square", 1080, 1080}};

// One quad of the backdrop's draw: its world rectangle and the part of the picture it shows.
struct Quad {
    Engine::Rect rect;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

std::vector<Quad> Find(Engine::Testing::Harness& h, const Engine::GameObject* backdrop) {
    Engine::DrawList list;
    Engine::RenderListBuilder::Build(h.GetRuntime().Scenes(), list);
    std::vector<Quad> quads;
    for (const Engine::DrawCommand& c : list.commands) {
        if (c.source != backdrop)
            continue;
        for (std::size_t i = 0; i + 6 <= c.vertices.size(); i += 6) {
            const Engine::DrawVertex& bl = c.vertices[i];
            const Engine::DrawVertex& tr = c.vertices[i + 2];
            quads.push_back({{bl.position.x, bl.position.y, tr.position.x - bl.position.x,
                              tr.position.y - bl.position.y},
                             bl.uv.x,
                             bl.uv.y,
                             tr.uv.x,
                             tr.uv.y});
        }
    }
    return quads;
}

// The first quad is the whole picture in its own shape, centred in `area` and touching it on one axis;
// the others fill the rest of `area` exactly, each repeating a row or column at the picture's edge.
void ExpectWholeCentredAndCovering(const std::vector<Quad>& quads, const Engine::Rect& area, float aspect,
                                   const std::string& where) {
    ASSERT_FALSE(quads.empty()) << where << ": the backdrop is drawn";
    const Quad& picture = quads.front();
    EXPECT_EQ(picture.u0, 0) << where;
    EXPECT_EQ(picture.v0, 0) << where;
    EXPECT_EQ(picture.u1, 1) << where << ": the picture is shown whole";
    EXPECT_EQ(picture.v1, 1) << where;
    EXPECT_NEAR(picture.rect.width / picture.rect.height, aspect, 1e-3f) << where << ": not squashed";
    EXPECT_NEAR(picture.rect.x + picture.rect.width / 2, area.x + area.width / 2, 1e-3f) << where;
    EXPECT_NEAR(picture.rect.y + picture.rect.height / 2, area.y + area.height / 2, 1e-3f) << where;
    EXPECT_TRUE(std::abs(picture.rect.width - area.width) < 1e-3f ||
                std::abs(picture.rect.height - area.height) < 1e-3f)
        << where << ": as large as fits";

    float covered = 0;
    float x0 = area.x + area.width, y0 = area.y + area.height, x1 = area.x, y1 = area.y;
    for (const Quad& q : quads) {
        covered += q.rect.width * q.rect.height;
        x0 = std::min(x0, q.rect.x), y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.x + q.rect.width), y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    EXPECT_NEAR(covered, area.width * area.height, area.width * area.height * 1e-4f)
        << where << ": the quads fill the area without overlapping";
    EXPECT_NEAR(x0, area.x, 1e-3f) << where;
    EXPECT_NEAR(y0, area.y, 1e-3f) << where;
    EXPECT_NEAR(x1, area.x + area.width, 1e-3f) << where;
    EXPECT_NEAR(y1, area.y + area.height, 1e-3f) << where;
    for (std::size_t i = 1; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        const bool across = q.u0 == q.u1, upDown = q.v0 == q.v1;
        EXPECT_TRUE(across != upDown) << where << ": a band repeats one row or one column";
        const float edge = across ? q.u0 : q.v0;
        EXPECT_TRUE(edge < 0.03f || edge > 0.97f) << where << ": the band repeats the picture's edge";
    }
}

class HomeScreenBackdrop : public ::testing::TestWithParam<Shape> {};

TEST_P(HomeScreenBackdrop, ShowsThePictureWholeInItsShapeAndCoversTheWholeView) {
    const Shape s = GetParam();
    Engine::Testing::HarnessOptions options;
    options.withCamera = false; // the scene brings its own
    Engine::Testing::Harness h(options);
    h.GetBackend().SetScreenSize({s.width, s.height});
    ASSERT_TRUE(h.LoadScene("Main"));
    h.Step();
    Engine::GameObject* background = h.Find("HUDSystem/StartPanel/Background");
    ASSERT_NE(background, nullptr);
    auto* backdrop = background->GetComponent<Backdrop>();
    ASSERT_NE(backdrop, nullptr) << "the home screen's backdrop is a Backdrop";
    ASSERT_TRUE(backdrop->sprite && backdrop->sprite->width > 0 && backdrop->sprite->height > 0);
    ExpectWholeCentredAndCovering(
        Find(h, background), Engine::Camera::Main()->ViewRect(),
        static_cast<float>(backdrop->sprite->width) / static_cast<float>(backdrop->sprite->height), s.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeScreenBackdrop, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

class PageBackdrop : public ::testing::TestWithParam<Shape> {};

TEST_P(PageBackdrop, CoversTheViewsHeightWithinItsPageShowingThePictureWhole) {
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
    backdrop->sprite = std::make_shared<Engine::Sprite>();
    backdrop->sprite->width = 1600;
    backdrop->sprite->height = 1000;
    backdrop->keepParentWidth = true;
    h.Step();

    const Engine::Rect view = Engine::Camera::Main()->ViewRect();
    const Engine::Rect pageWorld = pageRect->WorldRect();
    // Not over the neighbouring page, and the view's whole height.
    const Engine::Rect area{pageWorld.x, view.y, pageWorld.width, view.height};
    ExpectWholeCentredAndCovering(Find(h, object), area, 1.6f, s.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageBackdrop, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

TEST(BackdropFit, APictureWithoutAShapeFillsTheArea) {
    const Engine::Rect area{-8, -6, 16, 12};
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        const Engine::Rect r = Backdrop::FitRect(bad, area);
        EXPECT_EQ(r.x, area.x);
        EXPECT_EQ(r.y, area.y);
        EXPECT_EQ(r.width, area.width);
        EXPECT_EQ(r.height, area.height);
    }
}

} // namespace
