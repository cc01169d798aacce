/*
 * Fits a UI rectangle to the safe area by turning pixel edges into anchor fractions of the screen.
 * OnCreate finds the rectangle and calls Refresh, which passes the area on only when it differs
 * from the stored one.
 */
#include "QFXLib/Common/SafeArea.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"

ENGINE_COMPONENT(QFX::Common::SafeArea, "SafeArea");

namespace QFX::Common {

void SafeArea::OnCreate() {
    Panel = GetRectTransform();
    if (!Panel) {
        // The path is read for the message before the object is destroyed, and the return keeps
        // Refresh from running without a panel.
        Engine::Log::Error("[SafeArea] '" + gameObject->Path() +
                           "' has no UI rectangle; the object is removed");
        Engine::GameObject::Destroy(gameObject);
        return;
    }
    Refresh();
}

Engine::Rect SafeArea::GetSafeArea() {
    // Desktop windows and the test backend have no cut-outs.
    const Engine::Vector2 screen = Engine::Runtime::Current().GetBackend().ScreenSize();
    return {0, 0, screen.x, screen.y};
}

void SafeArea::Refresh() {
    const Engine::Rect area = GetSafeArea();
    if (area != LastSafeArea)
        ApplySafeArea(area);
}

void SafeArea::ApplySafeArea(Engine::Rect r) {
    LastSafeArea = r;
    if (!Panel)
        return;
    const Engine::Vector2 screen = Engine::Runtime::Current().GetBackend().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) {
        Engine::Log::Error("[SafeArea] '" + gameObject->Path() + "': the screen has no size yet");
        return;
    }
    // Starting from the current anchors leaves unselected sides as they were. On a 1000 x 2000
    // screen, an area with y 100 and height 1800 gives a bottom anchor of 0.05 and a top anchor of
    // 0.95.
    Engine::Vector2 min = Panel->AnchorMin();
    Engine::Vector2 max = Panel->AnchorMax();
    if (applyLeft)
        min.x = r.x / screen.x;
    if (applyBot)
        min.y = r.y / screen.y;
    if (applyRight)
        max.x = (r.x + r.width) / screen.x;
    if (applyTop)
        max.y = (r.y + r.height) / screen.y;
    Panel->SetAnchorMin(min);
    Panel->SetAnchorMax(max);
}

} // namespace QFX::Common
