#pragma once
// The game scene as the app builds it: the template's inactive holder hands its children
// to the scene root, in order. Resources must point at data/ first.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace herd::testing {

inline void BuildGameScene(World& world) {
    const LoadResult loaded = Resources::Load("Scenes/GameScene");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    GameObject& holder = loaded->Instantiate(world);
    std::vector<GameObject*> children;
    for (size_t i = 0; i < holder.ChildCount(); ++i) children.push_back(&holder.Child(i));
    for (GameObject* child : children) child->SetParent(nullptr);
    world.Destroy(holder);
}

}  // namespace herd::testing
