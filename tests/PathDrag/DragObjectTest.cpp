// The free drag keeps the grab offset and its own z, and stops when switched off or unwired; the
// world rectangle's edges and clamping.

#include "QFXLib/ActionLib/DragObject.h"

#include "PathFixture.h"
#include "QFXLib/ActionLib/RectDetection.h"

using namespace PathTest;

namespace {
struct FreeDrag : PathFixture {
    Engine::GameObject* box = nullptr;
    QFX::ActionLib::DragObject* drag = nullptr;

    void SetUp() override {
        PathFixture::SetUp();
        box = UiObject("Box", canvas->GetTransform(), {1, 1, 0}, {216, 216}); // two units square
        box->AddComponent<Engine::UI::Image>();
        drag = box->AddComponent<QFX::ActionLib::DragObject>();
        drag->Init();
        h->Step();
        Vector3 p = box->GetTransform()->Position();
        box->GetTransform()->SetPosition({p.x, p.y, 0.5f});
    }
    Vector3 At() const { return box->GetTransform()->Position(); }
};
} // namespace

TEST_F(FreeDrag, TheObjectFollowsThePointerAtItsGrabOffsetKeepingItsZ) {
    h->Press({1.5f, 0.5f}); // half a unit right of and below the centre
    h->Move({3, 2});
    h->Move({4.5f, -1});
    EXPECT_NEAR(At().x, 4, 1e-4f);
    EXPECT_NEAR(At().y, -0.5f, 1e-4f);
    EXPECT_NEAR(At().z, 0.5f, 1e-6f);
    h->Release(); // let go over nothing: it stays where it was let go
    h->Step(3);
    EXPECT_NEAR(At().x, 4, 1e-4f);
    EXPECT_NEAR(At().y, -0.5f, 1e-4f);
}

TEST_F(FreeDrag, NotDragableOrUnwiredItStaysPut) {
    drag->SetDragable(false);
    h->Drag({1, 1}, {3, 3});
    EXPECT_NEAR(At().x, 1, 1e-4f);
    drag->SetDragable(true);
    drag->RemoveAllListener();
    h->Drag({1, 1}, {3, 3});
    EXPECT_NEAR(At().x, 1, 1e-4f);
    drag->Init(); // wired again after removal
    h->Drag({1, 1}, {3, 3});
    EXPECT_NEAR(At().x, 3, 1e-4f);
}

TEST_F(PathFixture, RectangleIncludesTheLowerLeftEdgesAndExcludesTheUpperRightOnes) {
    Engine::GameObject* area = UiObject("Area", canvas->GetTransform(), {1, 2, 0}, {200, 100});
    const QFX::ActionLib::RectDetection r(*area->GetRectTransform(), 0.01f); // 2 x 1 units
    EXPECT_NEAR(r.rect.x, 0, 1e-5f);
    EXPECT_NEAR(r.rect.y, 1.5f, 1e-5f);
    struct Case {
        Vector3 p;
        bool in;
    };
    const Case cases[] = {{{0, 1.5f, 0}, true},  {{1, 2, 0}, true},       {{2, 2, 0}, false},
                          {{1, 2.5f, 0}, false}, {{-0.01f, 2, 0}, false}, {{1.99f, 2.49f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.CheckIn(c.p), c.in);
    }
    const Vector3 near = r.NearPos({5, -3, 7});
    EXPECT_NEAR(near.x, 2, 1e-5f);
    EXPECT_NEAR(near.y, 1.5f, 1e-5f);
    EXPECT_EQ(near.z, 7);
    area->GetTransform()->SetPosition({10, 0, 0});
    QFX::ActionLib::RectDetection moved = r;
    EXPECT_FALSE(moved.CheckIn(*area->GetTransform())) << "the rectangle stays until ChangeRect";
    moved.ChangeRect(*area->GetRectTransform());
    EXPECT_TRUE(moved.CheckIn(*area->GetTransform()));
}
