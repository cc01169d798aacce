#pragma once
// Records the largest single heap allocation made while a probe lives, so tests can show that a
// corrupt length never turns into a large allocation. The test program's operator new reports here.

#include <cstddef>

namespace NrbfTest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t Largest() const;
};

} // namespace NrbfTest
