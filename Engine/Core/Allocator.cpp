#include "Engine/Core/Allocator.h"

#include <malloc.h>

namespace Engine {

void ConfigureAllocator() {
    // Pictures of megabytes come and go (rasters, decoded files, video frames): blocks from 256 KiB
    // are mapped and unmapped on their own. Left to itself the C library raises that threshold
    // after each one freed, and freed pictures then stay resident in its heaps (some 50 MB of a
    // play-through).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Smaller blocks (a save's text, a frame's lists) are freed and asked for again frame after
    // frame: the heap keeps up to 4 MB free at its top for them rather than giving it back to the
    // system and faulting the same pages in again at the next save or frame.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

} // namespace Engine
