#pragma once
// Process-wide state (single instances, caches) registers a reset here so that a test can boot the
// engine again from a clean slate. The running app never resets.

#include <functional>

namespace Engine {

class Statics {
public:
    static void OnReset(std::function<void()> reset);
    static void ResetAll();
};

} // namespace Engine
