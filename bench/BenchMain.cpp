// The benchmarks run with the allocator settings of the app, so what they measure is what the app
// pays.

#include "Engine/Core/Allocator.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    Engine::ConfigureAllocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
