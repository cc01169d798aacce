// Tween library against tweeny doing the same work: N float tweens, each writing its value to its
// own float every frame, looping for ever (1 s each, OutQuad), stepped by one 60 Hz frame.
// allocs_per_frame counts global operator new calls during the measured frames.

#include "Engine/Tween/Manager.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <tweeny/tweeny.h>
#include <vector>

// GCC sees malloc behind our operator new and free behind our operator delete and takes them for a
// mismatch once both are inlined into the same caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float Frame = 1.0f / 60;
constexpr int FrameMs = 16;

void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Tween::Manager tweens(count, Engine::Tween::Manager::DefaultSequenceCapacity);
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 1.0f).SetLoops(-1);
    }
    tweens.Update(Frame, Frame); // first frame reads the start values
    long long before = allocations.load();
    for (auto _ : state) {
        tweens.Update(Frame, Frame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    long long allocs = allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000);

void BM_TweenyUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(count));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.0f).to(100.0f).during(1000).via(tweeny::easing::quadraticOut));
    long long before = allocations.load();
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            tweeny::tween<float>& t = tweens[i];
            values[i] = t.step(FrameMs);
            if (t.progress() >= 1.0f)
                t.seek(0.0f); // loop for ever, like the other side
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    long long allocs = allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenyUpdate)->Arg(1000)->Arg(10000);

// Start one tween and run it to its end (0.1 s: seven frames).
void BM_TweenCreate(benchmark::State& state) {
    Engine::Tween::Manager tweens;
    float value = 0;
    long long before = allocations.load();
    for (auto _ : state) {
        value = 0;
        Engine::Tween::Handle h =
            tweens.To([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.1f);
        while (h.IsActive())
            tweens.Update(Frame, Frame);
        benchmark::DoNotOptimize(value);
    }
    long long allocs = allocations.load() - before;
    state.counters["allocs_per_tween"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenCreate);

void BM_TweenyCreate(benchmark::State& state) {
    float value = 0;
    long long before = allocations.load();
    for (auto _ : state) {
        auto t = tweeny::from(0.0f).to(1.0f).during(100).via(tweeny::easing::quadraticOut);
        while (t.progress() < 1.0f)
            value = t.step(FrameMs);
        benchmark::DoNotOptimize(value);
    }
    long long allocs = allocations.load() - before;
    state.counters["allocs_per_tween"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenyCreate);

} // namespace
