#pragma once
// Keeps a UI rectangle inside the screen's safe area (clear of notches and rounded corners) by
// setting its anchors to the safe area's share of the screen, on the sides chosen.

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"

namespace QFX::Common {

class SafeArea : public Engine::Component {
public:
    Engine::RectTransform* Panel = nullptr;
    Engine::Rect LastSafeArea; // pixels; all zero until applied
    bool applyTop = true;
    bool applyBot = true;
    bool applyRight = true;
    bool applyLeft = true;

    // Applies the screen's safe area when it differs from the last one applied.
    void Refresh();
    void ApplySafeArea(Engine::Rect r);
    // The safe area in pixels; the whole screen on the desktop.
    static Engine::Rect GetSafeArea();

    static void Describe(Engine::Fields<SafeArea>& f) {
        f.Field("applyTop", &SafeArea::applyTop);
        f.Field("applyBot", &SafeArea::applyBot);
        f.Field("applyRight", &SafeArea::applyRight);
        f.Field("applyLeft", &SafeArea::applyLeft);
    }

protected:
    void OnCreate() override;
};

} // namespace QFX::Common
