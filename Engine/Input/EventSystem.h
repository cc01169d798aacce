#pragma once
// Turns the frame's pointer events into pointer events on scene objects. Raycasts UI graphics
// (raycast target, alpha hit threshold, canvas order) and 2D world colliders, then delivers down, up,
// click, begin drag, drag, end drag, enter and exit. Enter and exit follow a held finger too.

#include "Engine/Core/Math.h"
#include "Engine/Input/PointerEvents.h"

#include <map>
#include <vector>

namespace Engine {

class Runtime;

class EventSystem {
public:
    // Pixels a pressed pointer must travel before a drag begins.
    static constexpr float DragThreshold = 10;

    // Objects under a screen point, topmost first: UI graphics, then world colliders.
    static std::vector<GameObject*> RaycastAll(Vector2 screen);
    static GameObject* RaycastTop(Vector2 screen);

    // The pointer data of a pointer that is down (tests and tools read it).
    static const PointerEventData* Pointer(int pointerId);

    // Frame loop: processes this frame's platform events.
    static void Process(Runtime& runtime);
    static void Reset();
};

} // namespace Engine
