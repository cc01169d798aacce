/*
 * Hands out a fresh number per call, starting at 1 because 0 means none.
 */
#include "Engine/Core/Callback.h"

#include <atomic>

namespace Engine::Detail {

std::uint64_t NextCallbackNumber() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Engine::Detail
