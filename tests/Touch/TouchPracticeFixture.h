#pragma once
// The practice template with its thing, spot, stain and cloth, booted on the test harness and driven
// by pointer input. World layout: the thing at (-5, 3), its spot at (0, 3); the stain covers x -2..2,
// y -4..-1; the cloth starts at (-5, -2.5) and may move inside x -8..8, y -4.5..0.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/ClothItem.h"
#include "Game/Script/Item/ItemInteract.h"
#include "Game/Script/Manager/ScratchManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <gtest/gtest.h>
#include <memory>

struct TouchPracticeTest : testing::Test {
    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* root = nullptr;
    int held = 0, endDrags = 0, puts = 0, swipes = 0, swipesComplete = 0, pickUps = 0, drops = 0,
        completes = 0;

    void SetUp() override {
        held = endDrags = puts = swipes = swipesComplete = pickUps = drops = completes = 0;
        h = std::make_unique<Engine::Testing::Harness>();
        root = h->Instantiate("Templates/Practice/TouchPractice");
        ASSERT_NE(root, nullptr);
        auto& events = QFX::EventDispatcher::Instance();
        events.RegisterListener<EventKey::OnHoldingItem>([this](const EventKey::OnHoldingItem&) { ++held; });
        events.RegisterListener<EventKey::OnEndDragItem>(
            [this](const EventKey::OnEndDragItem&) { ++endDrags; });
        events.RegisterListener<EventKey::OnPutItem>([this](const EventKey::OnPutItem&) { ++puts; });
        events.RegisterListener<EventKey::OnSwipe>([this] { ++swipes; });
        events.RegisterListener<EventKey::OnCompleteSwipe>([this] { ++swipesComplete; });
        events.RegisterListener<EventKey::PickUpCloth>([this] { ++pickUps; });
        events.RegisterListener<EventKey::DropCloth>([this] { ++drops; });
        events.RegisterListener<EventKey::OnCompleteScratch>([this] { ++completes; });
        h->Step();
    }
    void TearDown() override { h.reset(); }

    Engine::GameObject* Object(const char* path) { return h->Find(std::string("TouchPractice/") + path); }
    ItemInteract* Thing() { return Object("Thing")->GetComponent<ItemInteract>(); }
    ClothItem* Cloth() { return Object("Cloth")->GetComponent<ClothItem>(); }
    Engine::UI::Image* Stain() { return Object("Stain")->GetComponent<Engine::UI::Image>(); }
    ScratchManager* Manager() { return ScratchManager::Instance(); }
    Engine::Vector2 Where(const char* path) { return Object(path)->GetTransform()->Position().XY(); }

    // Presses on the cloth and moves the finger through `points`, one frame each, in steps short enough
    // that the cloth stays under the finger.
    void RubThrough(std::initializer_list<Engine::Vector2> points) {
        Engine::Vector2 at = Where("Cloth");
        h->Press(at);
        for (Engine::Vector2 p : points) {
            const float d = Engine::Vector2::Distance(at, p);
            const int steps = std::max(1, static_cast<int>(d / 0.3f) + 1);
            for (int i = 1; i <= steps; ++i)
                h->Move(at + (p - at) * (static_cast<float>(i) / static_cast<float>(steps)));
            at = p;
        }
    }
    // Rubs row by row over the band y0..y1 of the stain, left to right, then lifts the finger.
    void WipeRows(float y0, float y1, bool lift = true) {
        Engine::Vector2 at = Where("Cloth");
        h->Press(at);
        auto go = [&](Engine::Vector2 p) {
            const int steps = std::max(1, static_cast<int>(Engine::Vector2::Distance(at, p) / 0.3f) + 1);
            for (int i = 1; i <= steps; ++i)
                h->Move(at + (p - at) * (static_cast<float>(i) / static_cast<float>(steps)));
            at = p;
        };
        bool right = true;
        for (float y = y0; y <= y1 + 1e-4f; y += 0.4f) {
            go({right ? -2.2f : 2.2f, y});
            go({right ? 2.2f : -2.2f, y});
            right = !right;
        }
        if (lift)
            h->Release();
    }
};
