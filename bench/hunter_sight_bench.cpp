// A hunter's look: the fan of rays cast every physics step while nothing is in sight
// (the common case), with walls around to hit and, in the second case, trigger volumes
// that hold no animal (cages, fields) for the sight to look through. Also counts heap
// allocations per look, which must stay at zero.
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "stage/hunter.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements pair with each other; GCC cannot see that through malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace herd {
namespace {

void BM_HunterLook(benchmark::State& state) {
    World world;
    GameObject& hunterObject = world.CreateGameObject("Hunter");
    Hunter& hunter = hunterObject.AddComponent<Hunter>();
    // Walls at all distances inside the sight, so rays hit something that is no animal.
    for (int i = 0; i < 8; ++i) {
        GameObject& wall = world.CreateGameObject("Wall");
        wall.GetTransform().SetPosition(
            {-0.6f + 0.15f * static_cast<float>(i), 0.1f, 0.4f + 0.07f * static_cast<float>(i)});
        wall.AddComponent<BoxCollider>().size = glm::vec3(0.1f);
    }
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject& volume = world.CreateGameObject("CageVolume");
        volume.GetTransform().SetPosition(
            {0.5f - 0.14f * static_cast<float>(i), 0.1f, 0.3f + 0.08f * static_cast<float>(i)});
        auto& box = volume.AddComponent<BoxCollider>();
        box.size = glm::vec3(0.12f);
        box.isTrigger = true;
    }
    world.RunFrames(3);
    hunter.FixedUpdate();
    const long before = gAllocations.load();
    for (auto _ : state) hunter.FixedUpdate();
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_look"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["rays"] = 46;
}
BENCHMARK(BM_HunterLook)->ArgName("triggers")->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace herd
