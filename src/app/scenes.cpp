#include "app/scenes.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace herd {

void BuildSceneFromTemplate(World& world, const std::string& path) {
    const LoadResult loaded = Resources::Load(path);
    if (!loaded) {
        Log::Error("cannot build the scene from " + path + ": " + loaded.ErrorText());
        return;
    }
    GameObject& holder = loaded->Instantiate(world);
    if (holder.ActiveSelf()) Log::Warning(path + ": the root should be inactive; its children woke up inside it");
    std::vector<GameObject*> children;
    for (size_t i = 0; i < holder.ChildCount(); ++i) children.push_back(&holder.Child(i));
    // Each one wakes up as it reaches the scene root, in template order.
    for (GameObject* child : children) child->SetParent(nullptr);
    world.Destroy(holder);
    Log::Info("scene loaded: " + world.ActiveSceneName());
}

void RegisterScenes(World& world, bool debugPanel) {
    for (const char* name : {"LoadingScene", "TownScene", "AdShowcaseRewarded", "AdShowcaseInterstitial",
                             "RunnerSceneForAd", "GameSceneForAd", "AnimalCameraScene", "LootBoxTestScene"}) {
        world.RegisterScene(name,
                            [path = std::string("Scenes/") + name](World& w) { BuildSceneFromTemplate(w, path); });
    }
    world.RegisterScene("GameScene", [debugPanel](World& w) {
        BuildSceneFromTemplate(w, "Scenes/GameScene");
        if (debugPanel) BuildSceneFromTemplate(w, "Scenes/DebugPanel");
    });
    // The game scene with one showing of its skin get panel laid over it: the free skin,
    // or the skin for a rewarded ad.
    for (const char* name : {"SkinGetPreview", "SkinGetPreviewReward"}) {
        world.RegisterScene(name, [path = std::string("Scenes/") + name](World& w) {
            BuildSceneFromTemplate(w, "Scenes/GameScene");
            BuildSceneFromTemplate(w, path);
        });
    }
}

}  // namespace herd
