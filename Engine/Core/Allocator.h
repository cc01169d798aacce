#pragma once
// The C library allocator's settings the program runs with (the app and the benchmarks alike).

namespace Engine {

// Call once at the start of main, before threads start.
void ConfigureAllocator();

} // namespace Engine
