// A scratch stamp costs in proportion to the brush, not the surface: BM_ScratchStamp keeps the
// scratched fraction by the running count, BM_ScratchFullScan recounts the whole mask after the same
// stamp. Run over several surface sides to see one stay flat while the other grows with the area.

#include "Engine/Scratch/ScratchMask.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Engine;
using namespace Engine::Scratch;

namespace {

constexpr float BrushRadius = 32.0f; // a 64 x 64 stamp

// Walks the stamp over the surface and alternates erase and restore, so every stamp really writes.
template <bool Recount> void RunStamps(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    ScratchMask mask;
    std::string error;
    if (!mask.Resize(side, side, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const BrushTip tip(BrushRadius, BrushRadius, 0.5f);
    std::uint32_t seed = 12345u;
    int n = 0;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        const Vector2 centre{static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(side)),
                             static_cast<float>((seed >> 20) % static_cast<std::uint32_t>(side))};
        mask.Stamp(centre, tip, (n++ & 1) ? ScratchMode::Restore : ScratchMode::Erase);
        benchmark::DoNotOptimize(Recount ? mask.RecountFraction() : mask.Fraction());
        benchmark::DoNotOptimize(mask.TakeDirtyRect());
    }
    state.counters["surface_px"] = static_cast<double>(side) * side;
    state.counters["brush_px"] = static_cast<double>(tip.TableWidth()) * tip.TableHeight();
    state.counters["stamps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScratchStamp(benchmark::State& state) {
    RunStamps<false>(state);
}
void BM_ScratchFullScan(benchmark::State& state) {
    RunStamps<true>(state);
}

} // namespace

BENCHMARK(BM_ScratchStamp)->Arg(256)->Arg(1024)->Arg(4096);
BENCHMARK(BM_ScratchFullScan)->Arg(256)->Arg(1024)->Arg(4096);
