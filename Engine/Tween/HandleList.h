#pragma once
// The tweens an owner starts and must kill when it goes: finished ones are dropped as new ones are
// kept, so a long-lived owner's list stays as short as what still runs.

#include "Engine/Tween/Handle.h"

#include <algorithm>
#include <vector>

namespace Engine::Tween {

class HandleList {
public:
    // Keeps `h` with the ones still running.
    void Keep(Handle h) {
        std::erase_if(handles, [](const Handle& t) { return !t.IsActive(); });
        handles.push_back(h);
    }
    // Kills every kept tween (none completes) and forgets them.
    void KillAll() {
        for (Handle& h : handles)
            h.Kill();
        handles.clear();
    }

private:
    std::vector<Handle> handles;
};

} // namespace Engine::Tween
