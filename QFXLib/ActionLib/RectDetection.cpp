/*
 * Turns a UI object's centre and scaled size into a rectangle, then tests points against it or
 * clamps them into it.
 */
#include "QFXLib/ActionLib/RectDetection.h"

#include "Engine/Scene/RectTransform.h"

#include <algorithm>

namespace QFX::ActionLib {

RectDetection::RectDetection(const Engine::RectTransform& rectTrans, float canvasScaler_)
    : canvasScaler(canvasScaler_) {
    ChangeRect(rectTrans);
}

void RectDetection::ChangeRect(const Engine::RectTransform& rectTrans) {
    const Engine::Vector3 centre = rectTrans.Position();
    const Engine::Vector2 size = rectTrans.SizeDelta() * canvasScaler;
    // Centre (10, 5) with scaled size 4 by 2 gives x 8, y 4, width 4, height 2.
    rect = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

bool RectDetection::CheckIn(const Engine::Transform& trans) const {
    return CheckIn(trans.Position());
}

bool RectDetection::CheckIn(Engine::Vector3 pos) const {
    return pos.x >= rect.x && pos.x < rect.x + rect.width && pos.y >= rect.y && pos.y < rect.y + rect.height;
}

// A point clamped to the right or upper edge still fails CheckIn.
Engine::Vector3 RectDetection::NearPos(Engine::Vector3 pos) const {
    return {std::clamp(pos.x, rect.x, rect.x + rect.width), std::clamp(pos.y, rect.y, rect.y + rect.height),
            pos.z};
}

} // namespace QFX::ActionLib
