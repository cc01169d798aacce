// After warm-up, a frame of update, apply and world transforms allocates nothing: characters are
// animated every frame, many at a time.

#include "BorrikSizedSkeleton.h"
#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonInstance.h"
#include "SkeletonTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// Kept out of line: once GCC inlines both halves into one caller it sees malloc paired with a
// delete-expression (or operator new with free) and warns of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace Engine::Skeleton;

TEST(SkeletonAllocation, FramesAfterWarmUpAllocateNothing) {
    auto data = SkeletonTest::Load(SkeletonTest::BorrikSizedSkeletonJson());
    ASSERT_TRUE(data);
    SkeletonInstance instance(data);
    AnimationState state(data);
    state.SetMixDuration(0.2f);
    int heard = 0;
    state.AddListener([&](const AnimationNotification&) { ++heard; });
    state.SetAnimation(0, "run", true);
    state.SetAnimation(0, "run", true); // a crossfade, finished during warm-up
    auto frame = [&] {
        state.Update(1 / 60.0f);
        state.Apply(instance);
        instance.UpdateWorldTransforms();
    };
    for (int i = 0; i < 60; ++i)
        frame();
    instance.SetSkin("coat");
    long before = allocations.load();
    for (int i = 0; i < 240; ++i) // four loops: events, completions, attachment swaps
        frame();
    long during = allocations.load() - before;
    EXPECT_EQ(during, 0);
    // The counter is live: starting a clip does allocate its track entry.
    state.SetAnimation(1, "run", false);
    EXPECT_GT(allocations.load() - before, 0);
    EXPECT_GT(heard, 12);
    EXPECT_FALSE(instance.DrawList().empty());
}
