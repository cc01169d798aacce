#pragma once
// The scroll demo scene on the test harness, played by pointer input. World layout: the vertical
// list runs down the left edge at x -7.04 (seven 180-unit tiles, 20 apart, viewport the screen's
// height); the horizontal list runs along y -3.52 from x -5.19 to 8.89 (nine tiles); the three
// colour areas stand at y 1.11.

#include "Engine/Core/Math.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoItem.h"
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoManager.h"
#include "QFXLib/UIExtend/ScrollInfinity/HorizontalScrollInfinity.h"
#include "QFXLib/UIExtend/ScrollInfinity/VerticalScrollInfinity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct ScrollTest : testing::Test {
    using Vector2 = Engine::Vector2;
    using State = QFX::UIExtend::ScrollInfinityBase::State;
    static constexpr float Pitch = 200; // tile size plus gap, canvas units

    std::unique_ptr<Engine::Testing::Harness> h;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        ASSERT_TRUE(h->LoadScene("ScrollDemo"));
        h->Step(2);
    }
    void TearDown() override { h.reset(); }

    QFX::UIExtend::ScrollInfinityBase* Vertical() {
        return h->Find("Canvas/VerticalList")->GetComponent<QFX::UIExtend::ScrollInfinityBase>();
    }
    QFX::UIExtend::ScrollInfinityBase* Horizontal() {
        return h->Find("Canvas/HorizontalList")->GetComponent<QFX::UIExtend::ScrollInfinityBase>();
    }
    static bool IsVertical(QFX::UIExtend::ScrollInfinityBase* list) {
        return dynamic_cast<QFX::UIExtend::VerticalScrollInfinity*>(list) != nullptr;
    }
    static std::vector<Engine::RectTransform*> Items(QFX::UIExtend::ScrollInfinityBase* list) {
        std::vector<Engine::RectTransform*> out;
        Engine::RectTransform* mask = list->MaskTrans();
        for (int i = 0; i < mask->ChildCount(); ++i)
            out.push_back(static_cast<Engine::RectTransform*>(mask->GetChild(i)));
        return out;
    }
    static float Along(QFX::UIExtend::ScrollInfinityBase* list, const Engine::RectTransform* r) {
        return IsVertical(list) ? r->AnchoredPosition().y : r->AnchoredPosition().x;
    }
    // Item numbers in display order.
    static std::vector<int> Order(QFX::UIExtend::ScrollInfinityBase* list) {
        std::vector<int> out;
        for (auto* r : Items(list))
            out.push_back(std::stoi(r->GetGameObject()->Name()));
        return out;
    }
    // Each item follows the one before it (0, 1, 2 ... wrapping) and sits one pitch further on.
    static void ExpectUnbrokenBelt(QFX::UIExtend::ScrollInfinityBase* list, int count) {
        const auto items = Items(list);
        ASSERT_EQ(static_cast<int>(items.size()), count);
        const auto order = Order(list);
        const float dir = IsVertical(list) ? -1.0f : 1.0f;
        for (std::size_t i = 1; i < items.size(); ++i) {
            EXPECT_EQ(order[i], (order[i - 1] + 1) % count) << "display order breaks at " << i;
            EXPECT_NEAR(Along(list, items[i]) - Along(list, items[i - 1]), dir * Pitch, 0.5f)
                << "gap or overlap between items " << order[i - 1] << " and " << order[i];
        }
    }
    // The viewport is covered from edge to edge: no gap shows at either end.
    static void ExpectViewportCovered(QFX::UIExtend::ScrollInfinityBase* list) {
        const auto items = Items(list);
        const float half =
            (IsVertical(list) ? list->MaskTrans()->Size().y : list->MaskTrans()->Size().x) * 0.5f;
        const float a = Along(list, items.front()), b = Along(list, items.back());
        const float tile = Pitch - 20;
        if (IsVertical(list)) {
            EXPECT_GE(a + tile * 0.5f, half) << "a gap at the top";
            EXPECT_LE(b - tile * 0.5f, -half) << "a gap at the bottom";
        } else {
            EXPECT_LE(a - tile * 0.5f, -half) << "a gap at the left";
            EXPECT_GE(b + tile * 0.5f, half) << "a gap at the right";
        }
    }
    Vector2 Centre(const Engine::RectTransform* r) {
        return Engine::Testing::Harness::CentreOf(*r->GetGameObject());
    }
    // The item showing nearest the middle of the list.
    Engine::RectTransform* MiddleItem(QFX::UIExtend::ScrollInfinityBase* list) {
        Engine::RectTransform* best = nullptr;
        for (auto* r : Items(list))
            if (!best || std::abs(Along(list, r)) < std::abs(Along(list, best)))
                best = r;
        return best;
    }
    // Moves a held pointer in `steps` frames from `from` to `to`.
    void MoveHeld(Vector2 from, Vector2 to, int pointer = 0, int steps = 8) {
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            h->Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, pointer);
            h->Step();
        }
    }
};
