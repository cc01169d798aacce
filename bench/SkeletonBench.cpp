// One frame of many animated characters: advance the clips, pose the skeletons and compute their
// world transforms and draw lists. The argument is the number of characters; each is the size of
// Borrik (25 bones, 25 slots, every bone keyed on three properties and every slot on colour).

#include "Engine/Skeleton/AnimationState.h"
#include "Engine/Skeleton/SkeletonInstance.h"
#include "Engine/Skeleton/SkeletonLoader.h"
#include "tests/Skeleton/BorrikSizedSkeleton.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Engine::Skeleton;

static void BM_SkeletonUpdate(benchmark::State& bench) {
    auto loaded = LoadSkeletonData(SkeletonTest::BorrikSizedSkeletonJson(), "Bench/BorrikSized.json");
    if (!loaded) {
        bench.SkipWithError(loaded.error.c_str());
        return;
    }
    const int count = static_cast<int>(bench.range(0));
    std::vector<std::unique_ptr<SkeletonInstance>> instances;
    std::vector<std::unique_ptr<AnimationState>> states;
    int notifications = 0;
    for (int i = 0; i < count; ++i) {
        instances.push_back(std::make_unique<SkeletonInstance>(loaded.data));
        states.push_back(std::make_unique<AnimationState>(loaded.data));
        states.back()->AddListener([&](const AnimationNotification&) { ++notifications; });
        states.back()->SetAnimation(0, "run", true);
        // Spread the characters over the clip so events and swaps do not all land in one frame.
        states.back()->Update(i * 0.013f);
    }
    const Affine2 root = Affine2::TRS(1, 2, 0, 1, 1);
    for (auto _ : bench) {
        for (int i = 0; i < count; ++i) {
            states[i]->Update(1 / 60.0f);
            states[i]->Apply(*instances[i]);
            instances[i]->UpdateWorldTransforms(root);
            benchmark::DoNotOptimize(instances[i]->DrawList().data());
        }
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations() * count);
    bench.counters["bones"] = static_cast<double>(loaded.data->bones.size());
    benchmark::DoNotOptimize(notifications);
}
BENCHMARK(BM_SkeletonUpdate)->Arg(50)->Unit(benchmark::kMicrosecond);
