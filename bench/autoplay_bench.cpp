// The autopilot plays the first twelve stages headless through the stage loop of the
// game scene; reports game time simulated per second of processor time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "loop/autopilot.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/render/art.h"
#include "platform/services/remote_config_client.h"

namespace herd {
namespace {

// Measures how much game the autopilot can play per second of processor time. Each iteration
// starts from an in-memory settings store, a fake remote config client and a new world, whose
// scene comes from the registered builder. The autopilot and the world then advance in turn until
// the autopilot reports that it is done. Setup and teardown run with the benchmark's timer paused,
// while the two clocks and the count of cleared stages add up over the iterations and become the
// counters.
constexpr int kStages = 12;

// The game scene as the app builds it: the template's inactive holder gives its children
// to the scene root, in order.
void BuildGameScene(World& world) {
    const LoadResult loaded = Resources::Load("Scenes/GameScene");
    if (!loaded) return;
    GameObject& holder = loaded->Instantiate(world);
    std::vector<GameObject*> children;
    // The children are listed first because unparenting them changes the holder's own child list,
    // which would upset a walk by index.
    for (size_t i = 0; i < holder.ChildCount(); ++i) children.push_back(&holder.Child(i));
    for (GameObject* child : children) child->SetParent(nullptr);
    // Comes after the children have moved out, so that they do not go down with the holder.
    world.Destroy(holder);
}

double ProcessSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_AutoplayFirstTwelveStages(benchmark::State& state) {
    Log::SetStderr(false);
    Resources::SetRoot(std::string(HERD_SOURCE_DIR) + "/data");
    Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
    double gameSeconds = 0.0;
    double cpuSeconds = 0.0;
    int cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = SettingsStore::OpenMemory();
        SettingsStore::SetCurrent(store.get());
        // The callable ignores the function it is given, so no work handed to it runs.
        auto client = std::make_shared<FakeRemoteConfigClient>([](std::function<void()>) {});
        client->HoldOperations(true);
        RemoteConfigDataStore::SetClient(client);
        {
            // The inner block ends the autopilot and the world while the store and the client are
            // still installed.
            World world;
            AutopilotSettings settings;
            settings.firstLevel = 1;
            settings.lastLevel = kStages;
            Autopilot autopilot(world, settings);
            autopilot.onResult = [&cleared](const AutoplayResult& r) { cleared += r.cleared ? 1 : 0; };
            world.RegisterScene("GameScene", BuildGameScene);
            world.LoadSceneNow("GameScene");
            state.ResumeTiming();

            const double cpuStart = ProcessSeconds();
            const double gameStart = world.Time().time;
            while (!autopilot.Done()) {
                autopilot.Tick();
                // The step is fixed, however long the pass took, so cheap frames let game time
                // outrun processor time.
                world.Frame(1.0f / 60.0f);
            }
            cpuSeconds += ProcessSeconds() - cpuStart;
            gameSeconds += world.Time().time - gameStart;

            state.PauseTiming();
        }
        RemoteConfigDataStore::SetClient(nullptr);
        SettingsStore::SetCurrent(nullptr);
        state.ResumeTiming();
    }
    // For example, 600 game seconds played in 5 processor seconds give 120.
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["cleared_per_run"] = static_cast<double>(cleared) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayFirstTwelveStages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace herd
