/*
 * The static queries read one State that Current() keeps for the whole program and hands out by
 * mutable reference.
 */
#include "Engine/Input/Input.h"

namespace Engine {

Input::State& Input::Current() {
    static State state;
    return state;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Current().down;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Current().held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Current().up;
}
Vector2 Input::MousePosition() {
    return Current().position;
}
int Input::TouchCount() {
    return static_cast<int>(Current().touches.size());
}
// A negative or too large index gives a default Touch, whose finger id is 0 and phase Began.
Touch Input::GetTouch(int index) {
    auto& t = Current().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)] : Touch{};
}
bool Input::BackPressed() {
    return Current().back;
}

} // namespace Engine
