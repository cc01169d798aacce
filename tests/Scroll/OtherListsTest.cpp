// The older vertical list and the game's simple auto list, built in code on the test harness.

#include "Engine/Content/Assets.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/ScrollManager.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinity.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 200 x 1080 viewport in the middle of the screen, its limit point at y 700.
struct OtherListsTest : testing::Test {
    // The harness is made first in SetUp and dropped in TearDown. The three plain pointers beside
    // it are borrowed from the scene objects: the fixture deletes none of them, and SetUp fills
    // them anew for each test.
    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::RectTransform* mask = nullptr;
    Engine::RectTransform* limit = nullptr;
    Engine::GameObject* list = nullptr;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        list = Engine::GameObject::Create("List", canvas->GetTransform(), true);
        list->GetRectTransform()->SetSizeDelta({200, 1080});
        Engine::GameObject* m = Engine::GameObject::Create("Mask", list->GetTransform(), true);
        m->GetRectTransform()->SetSizeDelta({200, 1080});
        m->AddComponent<Engine::UI::Image>();
        mask = m->GetRectTransform();
        Engine::GameObject* l = Engine::GameObject::Create("Limit", list->GetTransform(), true);
        limit = l->GetRectTransform();
        limit->SetAnchoredPosition({0, 700});
    }
    void TearDown() override { h.reset(); }

    // Reads the tiles in sibling order, not sorted by height, so an index names a place in the
    // belt and not a fixed tile: once a tile comes round, the same index belongs to another one.
    std::vector<float> Ys() {
        std::vector<float> out;
        for (int i = 0; i < mask->ChildCount(); ++i)
            out.push_back(static_cast<Engine::RectTransform*>(mask->GetChild(i))->AnchoredPosition().y);
        return out;
    }
    // Heights must fall from one child to the next, for example 440 then 240 for a pitch of 200. A
    // list of fewer than two values passes unchecked, so the number of tiles has to be settled
    // elsewhere.
    static void ExpectEvenlySpaced(const std::vector<float>& ys, float pitch) {
        for (std::size_t i = 1; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i - 1] - ys[i], pitch, 0.5f) << "between items " << i - 1 << " and " << i;
    }
};

TEST_F(OtherListsTest, TheOlderListRecyclesAtOneSpeedHoweverOftenItIsReleased) {
    auto* scroll = list->AddComponent<QFX::UIExtend::ScrollInfinity>();
    scroll->maskTrans = mask;
    scroll->litmitPoint = limit;
    scroll->eventTrigger = mask->GetGameObject()->AddComponent<Engine::EventTrigger>();
    scroll->itemTemplate = Engine::Assets::LoadTemplate("Scenes/ScrollDemoItem"); // a 180 x 180 tile
    scroll->spacing = 20;
    scroll->Setup(7, list);
    ASSERT_EQ(mask->ChildCount(), 7);
    // Presses on the viewport beside the tiles, each released at once.
    for (int i = 0; i < 5; ++i) {
        // 0.88 world units are about 95 canvas units at 108 to the unit: past a tile's half width
        // of 90 and still inside the viewport's half width of 100.
        h->Tap({0.88f, 0});
        h->Step();
    }
    // Five releases that each added a speed would give 540 units here instead of 108. The reading
    // holds only while no tile comes round, since index 3 would then be a tile 200 lower.
    const float before = Ys()[3];
    h->Seconds(1);
    EXPECT_NEAR(Ys()[3] - before, 108, 3) << "one world unit a second, not one per release";
    // 20 s at 108 units a second is 2160 units, more than one full turn of the seven-tile belt of
    // 1400.
    h->Seconds(20);
    const auto ys = Ys();
    ExpectEvenlySpaced(ys, 200);
    EXPECT_LE(ys.front(), 700);
    EXPECT_NE(mask->GetChild(0)->GetGameObject()->Name(), "0") << "items came round from the top";
}

TEST_F(OtherListsTest, TheGameListPausesWhileAnItemIsCarriedAndGoesOnAtOneSpeedAfter) {
    for (int i = 0; i < 6; ++i) {
        Engine::GameObject* item = Engine::GameObject::Create(std::to_string(i), mask, true);
        item->GetRectTransform()->SetSizeDelta({180, 180});
        // The tiles start at 440, 240, 40, -160, -360 and -560, already one pitch of 180 + 20
        // apart, as the spacing check at the end expects.
        item->GetRectTransform()->SetAnchoredPosition({0, 440.0f - 200.0f * static_cast<float>(i)});
    }
    auto* manager = list->AddComponent<ScrollManager>();
    manager->maskTrans = mask;
    manager->upperLimit = limit;
    manager->spacing = 20;
    h->Step();
    auto& events = QFX::EventDispatcher::Instance();

    events.Dispatch(EventKey::OnHoldingItem{});
    const float held = Ys()[0];
    h->Seconds(1);
    EXPECT_EQ(Ys()[0], held) << "paused while an item is carried";

    // Three release events follow a single hold. If each one started a movement of its own, the
    // tile would climb 324 units in the measured second. The top tile is then near 550, below the
    // limit at 700, so none comes round and index 2 stays the same tile.
    events.Dispatch(EventKey::OnEndDragItem{});
    events.Dispatch(EventKey::OnPutItem{});
    events.Dispatch(EventKey::OnEndDragItem{});
    h->Step();
    const float before = Ys()[2];
    h->Seconds(1);
    EXPECT_NEAR(Ys()[2] - before, 108, 3) << "three releases, one speed";
    h->Seconds(20);
    ExpectEvenlySpaced(Ys(), 200);
    EXPECT_LE(Ys().front(), 700);
}

} // namespace
