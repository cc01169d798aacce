// Any screen shape shows the whole 1920x1080 design area: a narrower screen shows more height, a
// wider one more width, and UI anchored to the canvas edges sits at the screen's edges.
#include "Engine/Render/Camera.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Shape {
    const char* name;
    float width, height;
};

class ScreenShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShape, ShowsTheWholeDesignAreaAndCanvasEdgesAtTheScreensEdges) {
    const Shape s = GetParam();
    Engine::Testing::Harness h;
    h.GetBackend().SetScreenSize({s.width, s.height});
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Engine::Rect view = camera->ViewRect();
    // The design area is 10 units high and 16:9 wide around the camera.
    EXPECT_GE(view.width, 10 * Engine::Camera::DesignAspect - 1e-3f);
    EXPECT_GE(view.height, 10 - 1e-3f);
    EXPECT_NEAR(view.width / view.height, s.width / s.height, 1e-3f);
    EXPECT_TRUE(view.width <= 10 * Engine::Camera::DesignAspect + 1e-3f || view.height <= 10 + 1e-3f)
        << "one side is the design area's own";

    Engine::GameObject* root = Engine::GameObject::Create("Canvas", nullptr, true);
    auto* canvas = root->AddComponent<Engine::UI::Canvas>();
    canvas->Fit();
    auto* rt = root->GetComponent<Engine::RectTransform>();
    EXPECT_NEAR(rt->LocalScale().x * 108, 1, 1e-4f) << "108 canvas units to a world unit";
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, view.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, view.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, view.x + view.width, 1e-3f);
    EXPECT_NEAR(corners[2].y, view.y + view.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape,
                         ::testing::Values(Shape{"FourByThree", 1440, 1080},
                                           Shape{"SixteenByTen", 1728, 1080},
                                           Shape{"SixteenByNine", 1920, 1080},
                                           Shape{"NineteenAndAHalfByNine", 2340, 1080},
                                           Shape{"Square", 900, 900}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

} // namespace
