#pragma once
// A path under a canvas on the test harness, dragged with pointer input. The path runs right from
// (0, 0) to (3, 0), then up to (3, 3) (handles on the legs, so both stretches are straight), and is
// cut into six steps of one unit; the handle to drag starts on the path's first point.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "QFXLib/ActionLib/CustomPath.h"
#include "QFXLib/ActionLib/DragFollowPath.h"
#include "QFXLib/ActionLib/PointDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace PathTest {

using Engine::Vector2;
using Engine::Vector3;
using QFX::ActionLib::PointDir;

inline Engine::GameObject* UiObject(const std::string& name, Engine::Transform* parent, Vector3 at,
                                    Vector2 size = {}) {
    Engine::GameObject* o = Engine::GameObject::Create(name, parent, true);
    o->GetRectTransform()->SetSizeDelta(size);
    o->GetTransform()->SetPosition(at);
    return o;
}

struct PointSpec {
    Vector3 at, in, out;
    PointDir::DirOption dir = PointDir::DirOption::None;
};

struct PathFixture : testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    QFX::ActionLib::CustomPath* path = nullptr;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        h->Step();
    }
    void TearDown() override { h.reset(); }

    QFX::ActionLib::CustomPath* MakePath(const std::vector<PointSpec>& points) {
        Engine::GameObject* root = UiObject("Path", canvas->GetTransform(), {});
        path = root->AddComponent<QFX::ActionLib::CustomPath>();
        for (std::size_t i = 0; i < points.size(); ++i) {
            Engine::GameObject* p =
                UiObject(std::string("P").append(std::to_string(i)), root->GetTransform(), points[i].at);
            UiObject("In", p->GetTransform(), points[i].in);
            UiObject("Out", p->GetTransform(), points[i].out);
            if (points[i].dir != PointDir::DirOption::None)
                p->AddComponent<PointDir>()->dir = points[i].dir;
        }
        path->MeasureLengths();
        return path;
    }

    // Right along y = 0 to x = 3, then up along x = 3 to y = 3.
    QFX::ActionLib::CustomPath* MakeCorner() {
        return MakePath({{{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, PointDir::DirOption::Right},
                         {{3, 0, 0}, {2, 0, 0}, {3, 1, 0}, PointDir::DirOption::Up},
                         {{3, 3, 0}, {3, 2, 0}, {3, 4, 0}}});
    }
};

struct DragFixture : PathFixture {
    Engine::GameObject* handle = nullptr;
    QFX::ActionLib::DragFollowPath* drag = nullptr;
    std::vector<float> reported;

    void SetUp() override {
        PathFixture::SetUp();
        MakeCorner();
        handle = UiObject("Handle", canvas->GetTransform(), {0, 0, 0}, {54, 54}); // half a unit square
        handle->AddComponent<Engine::UI::Image>();
        auto* trigger = handle->AddComponent<Engine::EventTrigger>();
        drag = Engine::GameObject::Create("Drag")->AddComponent<QFX::ActionLib::DragFollowPath>();
        drag->dragObject = trigger;
        drag->movePath = path;
        drag->breakPoint = 6;
        drag->OnProgress = [this](float p) { reported.push_back(p); };
        drag->Init();
        h->Step();
    }

    Vector3 At() const { return handle->GetTransform()->Position(); }
    // Presses on the handle and moves the finger through the points, one frame each.
    void DragThrough(std::initializer_list<Vector2> points) {
        h->Press(At().XY());
        for (Vector2 p : points)
            h->Move(p);
        h->Release();
    }
};

} // namespace PathTest
