// The PathDemo scene played with the pointer: the star drags along its path and the text follows,
// the reset button puts it back, the run button takes the coin to the path's end and the free
// shapes follow the finger.

#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Text.h"
#include "QFXLib/ActionLib/CustomPath.h"

#include <gtest/gtest.h>
#include <string>

namespace {
Engine::Vector2 At(Engine::Testing::Harness& h, const char* path) {
    return h.Find(path)->GetTransform()->Position().XY();
}
} // namespace

TEST(PathDemo, EveryDemoAnswersThePointer) {
    Engine::Testing::Harness h;
    ASSERT_TRUE(h.LoadScene("PathDemo"));
    h.Step(2);
    auto* text = h.Find("Canvas/ProgressText")->GetComponent<Engine::UI::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Progress: 0%");

    // Along the first, rightward stretch of the drag path.
    const Engine::Vector2 star = At(h, "Canvas/DragHandle");
    h.Press(star);
    for (int i = 1; i <= 8; ++i)
        h.Move(star + Engine::Vector2{0.4f * static_cast<float>(i), 0});
    h.Release();
    EXPECT_GT(At(h, "Canvas/DragHandle").x, star.x + 1);
    EXPECT_NE(text->text, "Progress: 0%");
    h.TapObject("Canvas/ResetButton");
    EXPECT_EQ(text->text, "Progress: 0%");
    EXPECT_NEAR(At(h, "Canvas/DragHandle").x, star.x, 1e-3f);

    const auto* path = h.Find("Canvas/MovePath")->GetComponent<QFX::ActionLib::CustomPath>();
    h.TapObject("Canvas/RunButton");
    h.Seconds(3);
    const Engine::Vector3 end = path->GetPos(1.0f);
    EXPECT_NEAR(At(h, "Canvas/Marker").x, end.x, 1e-3f);
    EXPECT_NEAR(At(h, "Canvas/Marker").y, end.y, 1e-3f);

    const Engine::Vector2 heart = At(h, "Canvas/FreeHeart");
    h.Drag(heart, heart + Engine::Vector2{2, 3});
    EXPECT_NEAR(At(h, "Canvas/FreeHeart").x, heart.x + 2, 1e-3f);
    EXPECT_NEAR(At(h, "Canvas/FreeHeart").y, heart.y + 3, 1e-3f);
}
