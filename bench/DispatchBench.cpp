// One typed event to 8 listeners through the event hub, beside the plain loop over 8 functions and
// boost.signals2 doing the same, so the cost of the hub's identity and ordering rules shows.

#include "Engine/Core/Statics.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <benchmark/benchmark.h>
#include <boost/signals2.hpp>
#include <functional>
#include <vector>

namespace {

// Times one event reaching every Sink by three routes: the shared hub, a vector of std::function,
// and a signal. Each benchmark sizes its sinks up front, binds a callback to each one's address,
// sends an event per iteration and reads the first total at the end so the additions count as
// used. The vector must not grow once the addresses are taken.
struct Sink {
    long total = 0;
    void OnHitDock(const EventKey::OnHitDock& e) { total += e.id; }
};

void BM_Dispatch(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    auto& hub = QFX::EventDispatcher::Instance();
    for (Sink& s : sinks)
        hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&s, &Sink::OnHitDock));
    // Pre-increment binds before the mask, so the ids run 1, 0, 1, 0 and the payload is not a
    // constant.
    int id = 0;
    for (auto _ : state)
        hub.Dispatch(EventKey::OnHitDock{.id = ++id & 1});
    benchmark::DoNotOptimize(sinks.front().total);
    // Runs while sinks is still in scope, because the hub was given addresses into it.
    Engine::Statics::ResetAll();
}

void BM_RawLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    std::vector<std::function<void(const EventKey::OnHitDock&)>> calls;
    for (Sink& s : sinks)
        calls.emplace_back([&s](const EventKey::OnHitDock& e) { s.OnHitDock(e); });
    int id = 0;
    for (auto _ : state) {
        const EventKey::OnHitDock e{.id = ++id & 1};
        for (auto& call : calls)
            call(e);
    }
    benchmark::DoNotOptimize(sinks.front().total);
}

void BM_Signals2(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(n);
    boost::signals2::signal<void(const EventKey::OnHitDock&)> signal;
    for (Sink& s : sinks)
        signal.connect([&s](const EventKey::OnHitDock& e) { s.OnHitDock(e); });
    int id = 0;
    for (auto _ : state)
        signal(EventKey::OnHitDock{.id = ++id & 1});
    benchmark::DoNotOptimize(sinks.front().total);
}

} // namespace

// The argument must be at least 1, because each benchmark reads sinks.front().
BENCHMARK(BM_Dispatch)->Arg(8);
BENCHMARK(BM_RawLoop)->Arg(8);
BENCHMARK(BM_Signals2)->Arg(8);
