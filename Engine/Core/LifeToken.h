#pragma once
// Shared flag that says whether an engine object still exists. Objects hand out shared pointers to
// their token so that non-owning references, tweens and callbacks can notice the object is gone
// without keeping it alive.

#include <memory>

namespace Engine {

struct LifeToken {
    bool alive = true;
};

using LifeTokenPtr = std::shared_ptr<LifeToken>;

inline bool IsAlive(const LifeTokenPtr& token) {
    return token && token->alive;
}

} // namespace Engine
