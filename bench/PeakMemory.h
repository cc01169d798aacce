#pragma once
// Counts the bytes the benchmark program holds on the heap, every library's allocations included
// (the program's own malloc stands in front of the C library's), so a benchmark can report the most
// a frame held on top of what it started with.

#include <cstddef>

namespace BenchMemory {

// Starts a new peak at the current holding.
void ResetPeak();
// Most bytes held since the last ResetPeak, above what was held then.
std::size_t PeakAboveStart();

} // namespace BenchMemory
