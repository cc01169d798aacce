#include "QFXLib/EventDispatcher/EventDispatcher.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QFX {

void EventDispatcher::RemoveAllListener() {
    ParamsEventObserver().RemoveAllListener();
#if defined(__GLIBC__)
    // The tables just freed are returned to the system at once rather than kept by the allocator.
    malloc_trim(0);
#endif
}

} // namespace QFX
