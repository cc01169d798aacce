/*
 * Keeps the score for three coloured target areas and pulses an area while a tile of its colour is
 * over it. OnStart paints the areas, shows the starting counts and builds the lists; from then on
 * the work is driven by tiles reporting that they are carried or released. A tile's ColorIndex
 * picks the slot in areas, counters, counts, pulses and pulsing alike, so all five must keep the
 * same order.
 */
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoManager.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "QFXLib/UIExtend/ScrollInfinity/Demo/ScrollInfinityDemoItem.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

#include <string>

ENGINE_COMPONENT(QFX::UIExtend::ScrollInfinityDemoManager, "ScrollInfinityDemoManager");

namespace QFX::UIExtend {

const std::array<Engine::Color, 3> ScrollInfinityDemoManager::Colors = {
    Engine::Color{1, 0, 0, 1}, Engine::Color{0, 1, 0, 1}, Engine::Color{0, 0, 1, 1}};

void ScrollInfinityDemoManager::Describe(Engine::Fields<ScrollInfinityDemoManager>& f) {
    f.Field("lists", &ScrollInfinityDemoManager::lists);
    f.Field("areas", &ScrollInfinityDemoManager::areas);
    f.Field("counters", &ScrollInfinityDemoManager::counters);
}

void ScrollInfinityDemoManager::OnStart() {
    for (std::size_t i = 0; i < areas.size() && i < Colors.size(); ++i)
        if (Engine::UI::Image* a = areas[i].Get())
            a->color = Colors[i];
    for (int i = 0; i < 3; ++i)
        ShowCount(i);
    // Each list is passed its own object as host, so its scrolling routine lives and pauses with
    // the list itself.
    for (auto& ref : lists)
        if (ScrollInfinityBase* list = ref.Get())
            list->Setup(list->itemCount, list->GetGameObject());
}

void ScrollInfinityDemoManager::OnDestroy() {
    // A pulse loops without end, so it has to be killed here rather than left to finish.
    for (auto& p : pulses)
        p.Kill();
}

bool ScrollInfinityDemoManager::IsOverArea(const ScrollInfinityDemoItem& item, int area) const {
    if (area < 0 || static_cast<std::size_t>(area) >= areas.size() || !areas[static_cast<std::size_t>(area)])
        return false;
    // The test uses the tile's own position, not the finger's, in world space with z dropped. A
    // tile that overlaps the area only with its edge does not count.
    const Engine::Rect r = areas[static_cast<std::size_t>(area)]->GetRectTransform()->WorldRect();
    const Engine::Vector3 p = item.GetTransform()->Position();
    return r.Contains({p.x, p.y});
}

void ScrollInfinityDemoManager::OnItemCarried(ScrollInfinityDemoItem& item) {
    const int c = item.ColorIndex();
    Pulse(c, IsOverArea(item, c));
}

void ScrollInfinityDemoManager::OnItemReleased(ScrollInfinityDemoItem& item) {
    const int c = item.ColorIndex();
    // There is no floor: two misses from 0 give -2.
    counts[static_cast<std::size_t>(c)] += IsOverArea(item, c) ? 1 : -1;
    Pulse(c, false);
    ShowCount(c);
}

void ScrollInfinityDemoManager::Pulse(int area, bool on) {
    const auto i = static_cast<std::size_t>(area);
    // A negative area turns into a huge index in the cast and fails the size test. An unchanged
    // state returns early because drag events keep coming, and restarting the tween on each would
    // keep it from completing its 0.3 second swing.
    if (i >= areas.size() || !areas[i] || pulsing[i] == on)
        return;
    pulsing[i] = on;
    Engine::Transform* t = areas[i]->GetTransform();
    // The old tween goes first, or it would go on writing its own scale over the reset to 1 below.
    pulses[i].Kill();
    if (on)
        pulses[i] = Engine::Tween::Scale(t, 1.3f, 0.3f)
                        .SetEase(Engine::Tween::Ease::Linear)
                        .SetLoops(-1, Engine::Tween::LoopType::Yoyo)
                        .SetTarget(this, Life());
    else
        t->SetLocalScale({1, 1, 1});
}

void ScrollInfinityDemoManager::ShowCount(int area) {
    const auto i = static_cast<std::size_t>(area);
    if (i < counters.size())
        if (Engine::UI::Text* t = counters[i].Get())
            t->text = std::to_string(counts[i]);
}

} // namespace QFX::UIExtend
