#pragma once
// Per-frame pointer state: the primary pointer (the mouse or the first finger) and every touch.

#include "Engine/Core/Math.h"

#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Primary pointer, button 0 only: pressed this frame, held, released this frame.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector2 MousePosition();
    static int TouchCount();
    static Touch GetTouch(int index);
    // The device back action (Escape on the desktop) happened this frame.
    static bool BackPressed();

    // Frame loop only.
    struct State {
        bool down = false, held = false, up = false, back = false;
        Vector2 position;
        std::vector<Touch> touches;
    };
    static State& Current();
};

} // namespace Engine
