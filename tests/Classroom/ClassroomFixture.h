#pragma once
// The classroom game built from its session template inside a screen canvas, driven by pointer input
// on the test harness. Helpers carry each chore out the way a child would: drag every thing onto its
// spot, then rub each tool row by row over its surface and lift the finger.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Scratch/ScratchCardManager.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/ClothItem.h"
#include "Game/Script/Item/ItemInteract.h"
#include "Game/Script/Manager/ScratchManager.h"
#include "Game/Script/Session/ClassromSession/CleanClassroomSession.h"
#include "Game/Script/Session/ClassromSession/Vacuum.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct ClassroomTest : testing::Test {
    // From the start to the end of Borrik's walk-off and the can's rise.
    static constexpr float IntroSeconds = 0.75f + 0.75f + 3.5f + 0.75f + 1 + 1 + 0.2f;

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* root = nullptr;
    std::vector<EventKey::OnCompleteSession> completions;
    std::string prefix = "Canvas/CleanClassroom/";

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        root = h->Instantiate("Sessions/CleanClassroom", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->Path(), "Canvas/CleanClassroom");
        Listen();
        h->Step();
    }
    void TearDown() override { h.reset(); }

    void Listen() {
        QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnCompleteSession>(
            [this](const EventKey::OnCompleteSession& e) { completions.push_back(e); });
    }
    Engine::GameObject* Object(const std::string& path) { return h->Find(prefix + path); }
    Engine::Vector2 Where(const std::string& path) { return Object(path)->GetTransform()->Position().XY(); }
    CleanClassroomSession* Session() { return root->GetComponent<CleanClassroomSession>(); }
    ClothItem* Cloth() { return Object("Cloth")->GetComponent<ClothItem>(); }
    ClothItem* Brush() { return Object("Brush")->GetComponent<ClothItem>(); }
    Vacuum* TheVacuum() { return Object("Vacuum")->GetComponent<Vacuum>(); }
    Engine::Scratch::ScratchCardManager* CardManager() {
        return Object("ScratchCard")->GetComponent<Engine::Scratch::ScratchCardManager>();
    }
    // Whether the current surface's mask is wiped at a world point.
    bool WipedAt(Engine::Vector2 world) {
        const auto& card = CardManager()->Card();
        const Engine::Vector2 m = card.Surface().WorldToMask(world);
        return card.Mask().At(static_cast<int>(m.x), static_cast<int>(m.y)) <
               Engine::Scratch::ScratchMask::ScratchedBelow;
    }

    // Drags a thing from where it lies to a world point and waits for its hop to end.
    void DragThing(const std::string& name, Engine::Vector2 to) {
        h->Drag(Where(name), to, 20);
        h->Seconds(0.6f);
    }
    // Every thing onto its own spot (the session's target list), then the can leaves and the cloth comes.
    void PutEverythingAway() {
        CleanClassroomSession* s = Session();
        for (std::size_t i = 0; i < s->itemInteract.size(); ++i)
            DragThing(s->itemInteract[i]->GetGameObject()->Name(), s->itemTargetTrans[i]->Position().XY());
        h->Seconds(1 + 1 + 1.25f + 0.1f);
    }

    // Presses on the tool at `tool`, moves the finger in short steps through `points` (the tool stays
    // under it), then lifts the finger.
    void Rub(const std::string& tool, const std::vector<Engine::Vector2>& points) {
        Engine::Vector2 at = Where(tool);
        h->Press(at);
        for (Engine::Vector2 p : points) {
            const int steps = std::max(1, static_cast<int>(Engine::Vector2::Distance(at, p) / 0.25f) + 1);
            for (int i = 1; i <= steps; ++i)
                h->Move(at + (p - at) * (static_cast<float>(i) / static_cast<float>(steps)));
            at = p;
        }
        h->Release();
    }
    // Rows from x0 to x1 and back at each y, in one rub.
    void RubRows(const std::string& tool, float x0, float x1, std::vector<float> ys) {
        std::vector<Engine::Vector2> points;
        bool right = true;
        for (float y : ys) {
            points.push_back({right ? x0 : x1, y});
            points.push_back({right ? x1 : x0, y});
            right = !right;
        }
        Rub(tool, points);
    }

    void WipeTable() { RubRows("Cloth", 2.3f, 5.1f, {-2.2f, -1.9f, -1.6f}); }
    // The vacuum's own position rows; its nozzle runs 1.85 left of and 1.2 below them.
    void VacuumFloor() { RubRows("Vacuum", -4.1f, 7.8f, {-1.0f, -1.8f, -2.6f, -3.4f}); }
    void BrushBoard() { RubRows("Brush", -4.5f, 4.5f, {-1.5f, -0.8f, -0.1f, 0.6f, 1.3f, 1.55f}); }
};
