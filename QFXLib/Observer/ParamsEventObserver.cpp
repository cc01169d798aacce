/*
 * Hands out consecutive slot numbers from zero, one per call, atomically.
 */
#include "QFXLib/Observer/ParamsEventObserver.h"

#include <atomic>

namespace QFX::Observer::Detail {

std::size_t NextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

} // namespace QFX::Observer::Detail
