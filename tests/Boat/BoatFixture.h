#pragma once
// The boat game's template under a canvas on the test harness, played by pointer input. World
// layout of the template: the boat waits at (-6.8, -0.3); the docks stand at x 7.3 and y 3.1, 0 and
// -3.1; the rocks at (-2.5, 1.7), (1, -1.7) and (4.3, 1.5), each 2.04 x 1.67 units. Three lanes
// lead from the boat to the docks between the rocks: y 3.3, y 0 and y -3.3.

#include "Engine/Input/EventSystem.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Manager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Session/BoatSession/Boat.h"
#include "Game/Script/Session/BoatSession/BoatItem.h"
#include "Game/Script/Session/BoatSession/BoatSession.h"
#include "Game/Script/Session/BoatSession/DrawPath.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct BoatTest : testing::Test {
    using Vector2 = Engine::Vector2;
    static constexpr float TutorialSeconds = 18; // three example routes, then the lesson is gone
    static constexpr float LaneY[3] = {3.3f, 0, -3.3f};

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    int rockHits = 0, dockHits = 0, completes = 0;

    std::string prefix = "Canvas/Boat/";

    void SetUp() override {
        rockHits = dockHits = completes = 0;
        h = std::make_unique<Engine::Testing::Harness>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        Listen();
        h->Step();
    }
    void TearDown() override { h.reset(); }
    void Listen() {
        auto& events = QFX::EventDispatcher::Instance();
        events.RegisterListener<EventKey::OnHitRock>([this] { ++rockHits; });
        events.RegisterListener<EventKey::OnHitDock>([this](const EventKey::OnHitDock&) { ++dockHits; });
        events.RegisterListener<EventKey::OnCompletePath>([this] { ++completes; });
    }
    void Spawn(bool skipLesson = true) {
        root = h->Instantiate("Sessions/Boat", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        h->Step();
        if (skipLesson)
            h->Seconds(TutorialSeconds);
    }

    Engine::GameObject* Object(const std::string& path) { return h->Find(prefix + path); }
    BoatSession* Session() { return root->GetComponent<BoatSession>(); }
    Boat* TheBoat() { return Session()->boat.Get(); }
    DrawPath* Route() { return TheBoat()->drawPath.Get(); }
    Engine::LineRenderer* Line() { return Route()->path.Get(); }
    BoatItem* Dock(int i) { return Session()->dockList[static_cast<std::size_t>(i)].Get(); }
    BoatItem* Rock(int i) { return Object("Rocks/Rock" + std::to_string(i))->GetComponent<BoatItem>(); }
    int RightDock() {
        for (int i = 0; i < 3; ++i)
            if (Dock(i)->id == TheBoat()->id)
                return i;
        ADD_FAILURE() << "no dock for the boat's friend";
        return 0;
    }
    int WrongDock() { return (RightDock() + 1) % 3; }
    Vector2 BoatAt() { return TheBoat()->GetTransform()->Position().XY(); }
    Vector2 DockAt(int i) { return Dock(i)->GetTransform()->Position().XY(); }
    Engine::Rect RockRect(int i) { return Rock(i)->GetRectTransform()->WorldRect(); }
    // The lane to dock i and the dock itself.
    std::vector<Vector2> WayTo(int i) {
        const float y = LaneY[i];
        return {{-6, y}, {6, y}, DockAt(i)};
    }

    // Moves a held finger from `at` to `to` in short steps, one a frame.
    void Glide(Vector2& at, Vector2 to, int pointer = 0) {
        const int steps = std::max(1, static_cast<int>(Vector2::Distance(at, to) / 0.25f) + 1);
        for (int i = 1; i <= steps; ++i)
            h->Move(at + (to - at) * (static_cast<float>(i) / static_cast<float>(steps)), pointer);
        at = to;
    }
    // Presses on the boat, glides through the points and lifts the finger unless told not to.
    void Draw(const std::vector<Vector2>& points, bool lift = true) {
        Vector2 at = BoatAt();
        h->Press(at);
        for (Vector2 p : points)
            Glide(at, p);
        if (lift)
            h->Release();
    }
    // From the press on the right dock to OnCompletePath: the cast-off pause, the trip, the wait.
    void SailHome() { h->Seconds(TripSeconds() + DrawPath::CompleteDelay + 0.2f); }
    // From the press on the right dock to the boat's arrival there.
    float TripSeconds() {
        float length = 0;
        const auto& points = Route()->pathPoint;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += Engine::Vector3::Distance(points[i - 1], points[i]);
        return DrawPath::SailDelay + length / DrawPath::SailSpeed;
    }
    // Whether any leg of the route cuts across a rock.
    bool RouteCrossesARock() {
        const auto& points = Route()->pathPoint;
        for (int r = 0; r < 3; ++r)
            for (std::size_t i = 1; i < points.size(); ++i)
                if (Rock(r)->CrossedBy(points[i - 1], points[i]))
                    return true;
        return false;
    }

    std::size_t Listeners() {
        auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
        return o.ListenerCount<EventKey::OnScreenTouch>() + o.ListenerCount<EventKey::OnScreenLeave>() +
               o.ListenerCount<EventKey::OnHitRock>() + o.ListenerCount<EventKey::OnHitDock>() +
               o.ListenerCount<EventKey::OnCompletePath>();
    }
    static int Tweens() { return Engine::Tween::Manager::Default().ActiveCount(); }
};
