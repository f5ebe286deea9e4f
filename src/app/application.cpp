#include "app/application.h"
#include "app/autoplay_run.h"
#include "app/frame_script.h"
#include "app/scenes.h"
#include "app/window_launch.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "foundation/remote_config_data_store.h"
#include "platform/core/data_folder_lock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/services/queued_analytics.h"
#include "platform/services/reachability.h"
#include "platform/services/simulated_ad_network.h"

namespace herd {

namespace {

std::string StoreDirectory(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    return SettingsStore::DefaultDirectory();
}

// The queue and the file live beside the store; a collector, when one is set, empties the queue.
std::unique_ptr<QueuedAnalytics> OpenAnalytics(const CommandLine& cl, const std::string& dir) {
    QueuedAnalytics::Options options;
    options.queuePath = (std::filesystem::path(dir) / "analytics.db").string();
    options.filePath = (std::filesystem::path(dir) / "analytics.jsonl").string();
    if (!cl.analytics.empty()) {
        std::string why;
        // The command line checked the address already.
        if (auto address = ParseCollectorAddress(cl.analytics, why)) {
            options.upload = EventUploader::Options{};
            options.upload->address = *address;
        }
    }
    return std::make_unique<QueuedAnalytics>(std::move(options));
}

int RunHeadless(const CommandLine& cl, World& world) {
    constexpr float kFrame = 1.0f / 60.0f;
    FrameScript script(cl);
    for (long f = 0; (cl.frames < 0 || f < cl.frames) && !world.QuitRequested(); ++f) {
        script.BeforeFrame(f, world);
        world.Frame(kFrame);
    }
    world.Quit();
    return 0;
}

}  // namespace

int RunApplication(const CommandLine& cl) {
    const std::string dir = StoreDirectory(cl);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Before the log: a second game must not write into the first one's files at all.
    const DataFolderLock lock = DataFolderLock::Acquire(dir);
    if (lock.GetState() == DataFolderLock::State::InUse) {
        Log::Error(lock.Message() + "; close it, or start this one on another folder with --data-dir DIR");
        return kExitFolderInUse;
    }
    if (lock.GetState() == DataFolderLock::State::Unavailable) Log::Warning(lock.Message() + "; playing on unlocked");
    Log::SetFile((std::filesystem::path(dir) / "herd.log").string());
    auto store = SettingsStore::OpenFile((std::filesystem::path(dir) / "settings.db").string());
    SettingsStore::SetCurrent(store.get());
    if (cl.seed) Random::Seed(*cl.seed);
    // Templates, and the art under <root>/art, are read from here.
    const std::string resourceRoot = cl.resourceRoot.empty() ? DefaultResourceRoot() : cl.resourceRoot;
    Resources::SetRoot(resourceRoot);
    Log::Info("resources: " + resourceRoot + (cl.resourceRoot.empty() ? "" : " (--resources)"));

    World world;
    RemoteConfigDataStore::SetClient(
        CreateRemoteConfigClient(cl.remoteConfig.empty() ? std::nullopt : std::optional<std::string>(cl.remoteConfig),
                                 &RemoteConfigDataStore::PostToWorld));
    const std::unique_ptr<QueuedAnalytics> analytics = OpenAnalytics(cl, dir);
    EventAnalytics::SetCurrent(analytics.get());
    ProgressionAnalytics::SetCurrent(analytics.get());
    AdNetworkSettings adSettings = cl.ads;
    // Headless nobody can press an ad's close button.
    adSettings.closesItself = cl.headless;
    SimulatedAdNetwork ads(adSettings);
    AdMediation::SetCurrent(&ads);
    // --network up or down stands in for the system's report, for tests and for machines
    // whose interfaces say nothing useful.
    FixedReachability fixedNetwork;
    if (cl.network != NetworkMode::System) {
        fixedNetwork.SetReachable(cl.network == NetworkMode::Up);
        Reachability::SetCurrent(&fixedNetwork);
        Log::Info(std::string("network: ") + (cl.network == NetworkMode::Up ? "up" : "down") + ", as set from outside");
    }
    RegisterScenes(world, cl.debug);
    std::string firstScene = kFirstScene;
    if (!cl.scene.empty()) {
        if (world.HasScene(cl.scene)) firstScene = cl.scene;
        else Log::Error("--scene: there is no scene named '" + cl.scene + "'; starting in " + firstScene);
    }
    world.LoadSceneNow(firstScene);
    int rc = 0;
    if (cl.headless) {
        rc = cl.autoplay ? RunAutoplayHeadless(cl, world) : RunHeadless(cl, world);
    } else {
        rc = LaunchWindowed(cl, world);
    }
    EventAnalytics::SetCurrent(nullptr);
    ProgressionAnalytics::SetCurrent(nullptr);
    // The client posts to this world; it goes first.
    RemoteConfigDataStore::SetClient(nullptr);
    AdMediation::SetCurrent(nullptr);
    Reachability::SetCurrent(nullptr);
    SettingsStore::SetCurrent(nullptr);
    return rc;
}

}  // namespace herd
