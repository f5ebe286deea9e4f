// Costs of the engine core's hot paths: frame-step dispatch, routine resume, event raise.
#include <benchmark/benchmark.h>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace herd {
namespace {

// Times engine hot paths by filling a world with many small objects, or an event with a few
// handlers, and repeating one operation. The two world benchmarks run a frame before the timed
// loop, so that first-frame work stays out of the figures. Their counters divide the time by
// iterations times objects, giving the cost of a single component or routine.
struct Stepper : Component {
    int steps = 0;
    void Update() { ++steps; }
};

struct Idle : Component {};

// One frame over 10,000 components with a frame step (plus as many without, which cost nothing).
void BM_FrameDispatch(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateGameObject("o");
        o.AddComponent<Stepper>();
        o.AddComponent<Idle>();
    }
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    // The rate flag divides the count by the elapsed time and the invert flag turns that into
    // seconds per component: 1,000,000 steps in 0.01 s give 1e-8 s, or 10 ns.
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Looper : Component {
    Routine Loop() {
        // The loop has no end, so the number of routines to resume stays the same from frame to
        // frame.
        for (;;) co_await NextFrame();
    }
};

// Each frame resumes every routine once.
void BM_RoutineResume(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& l = world.CreateGameObject("o").AddComponent<Looper>();
        l.StartCoroutine(l.Loop());
    }
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise(benchmark::State& state) {
    Event<int> event(kWithEmptyHandler);
    int sum = 0;
    // Four handlers add the raised 1 to the same sum, so a raise costs four calls and adds 4.
    for (int i = 0; i < 4; ++i) event.Add([&sum](int v) { sum += v; });
    for (auto _ : state) {
        event.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EventRaise);

}  // namespace
}  // namespace herd
