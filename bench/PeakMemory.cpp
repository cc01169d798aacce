/*
 * Replaces the malloc family for the whole program and forwards each call to glibc's __libc_ entry
 * points. While counting is on, Add and Remove keep a running total of usable block sizes, and Add
 * raises the peak. A caller opens a Counting scope, calls ResetPeak, does its work and then reads
 * PeakAboveStart.
 */
#include "PeakMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

// Signed, so a block from an allocator not counted here (valloc) cannot wrap the total.
std::atomic<long long> held{0}, peak{0}, start{0};
std::atomic<bool> counting{false};

bool Counts() {
    return counting.load(std::memory_order_relaxed);
}

// Only changes while counting matter: a peak is measured from the holding when it was reset.
void* Add(void* p) {
    if (p && Counts()) {
        // The usable size is used rather than the requested one because a release gets only the
        // pointer, and both sides must add and subtract the same figure.
        const auto size = static_cast<long long>(malloc_usable_size(p));
        const long long now = held.fetch_add(size, std::memory_order_relaxed) + size;
        long long seen = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop stops once this thread has stored its value
        // or another has stored one at least as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}
void Remove(void* p) {
    if (p && Counts())
        held.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

namespace BenchMemory {

Counting::Counting() {
    counting = true;
}
Counting::~Counting() {
    counting = false;
}

void ResetPeak() {
    const long long now = held.load();
    start = now;
    peak = now;
}

// Only the difference matters, so a negative total is fine: start -300 and peak 200 give 500.
std::size_t PeakAboveStart() {
    const long long p = peak.load(), s = start.load();
    return p > s ? static_cast<std::size_t>(p - s) : 0;
}

} // namespace BenchMemory

extern "C" {

void* malloc(std::size_t n) {
    return Add(__libc_malloc(n));
}
void* calloc(std::size_t n, std::size_t size) {
    return Add(__libc_calloc(n, size));
}
void* realloc(void* old, std::size_t n) {
    if (!old)
        return malloc(n);
    if (!Counts())
        return __libc_realloc(old, n);
    // Read before the call, since old may no longer be valid afterwards.
    const std::size_t before = malloc_usable_size(old);
    void* p = __libc_realloc(old, n);
    if (!p) {
        if (n == 0) // freed
            held.fetch_sub(static_cast<long long>(before), std::memory_order_relaxed);
        return nullptr; // otherwise the failed realloc keeps the old block, still counted
    }
    held.fetch_sub(static_cast<long long>(before), std::memory_order_relaxed);
    return Add(p);
}
void free(void* p) {
    // Must come before the release, because Remove reads the size from the block itself.
    Remove(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n) {
    return Add(__libc_memalign(alignment, n));
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    return Add(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    // With 8-byte pointers, 24 passes the first test but 24 & 23 is 16, so it is refused.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = Add(__libc_memalign(alignment, n));
    if (!p && n)
        return ENOMEM;
    *out = p;
    return 0;
}
}
