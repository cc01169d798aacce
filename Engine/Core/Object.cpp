/*
 * Numbers objects from 1 with an atomic counter; destruction marks the shared life token dead.
 */
#include "Engine/Core/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<std::int64_t> nextInstanceId{1};
}

Object::Object() : instanceId(nextInstanceId.fetch_add(1)), life(std::make_shared<LifeToken>()) {}

Object::~Object() {
    life->alive = false;
}

} // namespace Engine
