// One frame of N active objects, each with an every-frame component.

#include "Engine/Backend/Null/NullBackend.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

// Times Runtime::Frame() on the null backend, with every object carrying a component whose update
// is a single addition, so the figure is mostly the cost of stepping.
class Spinner : public Engine::Component {
public:
    float angle = 0;

protected:
    void OnUpdate() override { angle += 1.5f; }
};

void BM_FrameStep(benchmark::State& state) {
    Engine::Backend::NullBackend backend;
    Engine::Runtime runtime(backend);
    for (int i = 0; i < state.range(0); ++i)
        Engine::GameObject::Create(std::string("o").append(std::to_string(i)))->AddComponent<Spinner>();
    // Run once untimed, so first-frame work stays out of the measurement.
    runtime.Frame();
    for (auto _ : state)
        runtime.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_FrameStep)->Arg(1000)->Arg(10000);
