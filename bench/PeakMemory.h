#pragma once
// Counts the bytes the benchmark program holds on the heap, every library's allocations included
// (the program's own malloc stands in front of the C library's), so a benchmark can report the most
// a frame held on top of what it started with. Counting costs every allocation and release an atomic
// update, so it runs only while a Counting scope is open: the other benchmarks pay nothing for it.

#include <cstddef>

namespace BenchMemory {

// Counts while alive (one at a time).
class Counting {
public:
    Counting();
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};

// Starts a new peak at the current holding (inside a Counting scope).
void ResetPeak();
// Most bytes held since the last ResetPeak, above what was held then.
std::size_t PeakAboveStart();

} // namespace BenchMemory
