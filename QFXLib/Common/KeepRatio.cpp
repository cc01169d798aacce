/*
 * Resizes a rectangle to a sample rectangle's measure while keeping the proportions given by size.
 * Resize checks its inputs, centres the anchors and picks the side to match; FitWidth or FitHeight
 * then derives the other side from size.
 */
#include "QFXLib/Common/KeepRatio.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/GameObject.h"

ENGINE_COMPONENT(QFX::Common::KeepRatio, "KeepRatio");

namespace QFX::Common {

Engine::RectTransform* KeepRatio::RectTrans() {
    if (!rectTrans)
        rectTrans = GetRectTransform();
    return rectTrans.Get();
}

void KeepRatio::OnStart() {
    if (playAwake)
        Resize();
}

void KeepRatio::Resize() {
    Engine::RectTransform* rect = RectTrans();
    const std::string where = gameObject ? gameObject->Path() : std::string("?");
    if (!rect) {
        Engine::Log::Error("[KeepRatio] '" + where + "' is not a UI object");
        return;
    }
    if (!sampleRect) {
        Engine::Log::Error("[KeepRatio] '" + where + "': sampleRect is not set");
        return;
    }
    // Both sides serve as divisors below, so a zero stops the resize before anchors or size
    // change.
    if (size.x == 0 || size.y == 0) {
        Engine::Log::Error("[KeepRatio] '" + where + "': size has a zero side");
        return;
    }
    // With both anchors on one point, the size delta set later is the full size, not a difference
    // from the parent.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    const Engine::Vector2 sample = sampleRect->Size();
    switch (mode) {
    case Mode::FullWidth:
        FitWidth(sample);
        break;
    case Mode::FullHeight:
        FitHeight(sample);
        break;
    case Mode::FullSample:
        // The relatively taller shape matches widths, so its height overflows. A 200x100 object on
        // a 100x100 sample matches heights instead and becomes 200x100, covering it.
        if (size.y / size.x > sample.y / sample.x)
            FitWidth(sample);
        else
            FitHeight(sample);
        break;
    case Mode::FullObject:
        // The opposite choice: the same 200x100 object has ratio 2 against 1, matches widths and
        // becomes 100x50, wholly inside.
        if (size.x / size.y > sample.x / sample.y)
            FitWidth(sample);
        else
            FitHeight(sample);
        break;
    }
}

void KeepRatio::FitWidth(Engine::Vector2 sample) {
    RectTrans()->SetSizeDelta({sample.x, size.y * sample.x / size.x});
}

void KeepRatio::FitHeight(Engine::Vector2 sample) {
    RectTrans()->SetSizeDelta({size.x * sample.y / size.y, sample.y});
}

} // namespace QFX::Common
