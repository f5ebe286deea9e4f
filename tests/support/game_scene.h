#pragma once
// The game scene (or another scene template) as the app builds it: the template's
// inactive holder hands its children to the scene root, in order. Resources must point at data/ first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/render/art.h"
#include "platform/services/remote_config_client.h"
#include "support/world_fixture.h"

namespace herd::testing {

inline void BuildSceneTemplate(World& world, const std::string& path) {
    const LoadResult loaded = Resources::Load(path);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& holder = loaded->Instantiate(world);
    std::vector<GameObject*> children;
    for (size_t i = 0; i < holder.ChildCount(); ++i) children.push_back(&holder.Child(i));
    for (GameObject* child : children) child->SetParent(nullptr);
    world.Destroy(holder);
}

inline void BuildGameScene(World& world) { BuildSceneTemplate(world, "Scenes/GameScene"); }

// A headless world on the game's own data/ whose remote configuration never lands: the
// compiled-in stage list and settings stay in force.
class GameDataTest : public WorldTest {
protected:
    GameDataTest() : previousRoot_(Resources::Global().RootDirectory()) {
        Resources::SetRoot(std::string(HERD_SOURCE_DIR) + "/data");
        Art::SetDirectory(std::string(HERD_SOURCE_DIR) + "/data/art");
        auto client = std::make_shared<FakeRemoteConfigClient>([](std::function<void()>) {});
        client->HoldOperations(true);
        RemoteConfigDataStore::SetClient(client);
    }
    ~GameDataTest() override {
        RemoteConfigDataStore::SetClient(nullptr);
        Resources::SetRoot(previousRoot_);
    }

    std::string previousRoot_;
};

}  // namespace herd::testing
