#pragma once
// A world-space rectangle taken from a UI object: centred on its world position, as large as its
// size delta times `canvasScaler` (world units per canvas unit). The left and lower edges are
// inside, the right and upper edges outside.

#include "Engine/Core/Math.h"

namespace Engine {
class RectTransform;
class Transform;
} // namespace Engine

namespace QFX::ActionLib {

class RectDetection {
public:
    Engine::Rect rect; // x min, y min, width, height
    float canvasScaler = 1;

    RectDetection(const Engine::RectTransform& rectTrans, float canvasScaler);

    void ChangeRect(const Engine::RectTransform& rectTrans);
    bool CheckIn(const Engine::Transform& trans) const;
    bool CheckIn(Engine::Vector3 pos) const;
    // The point clamped into the rectangle (edges included), z kept.
    Engine::Vector3 NearPos(Engine::Vector3 pos) const;
};

} // namespace QFX::ActionLib
