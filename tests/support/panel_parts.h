#pragma once
// A panel's parts found by name under its root, and clicks where they are drawn: press,
// one frame, release, one frame, as a finger does.
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace herd::testing {

inline GameObject* FindDescendant(GameObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (GameObject* found = FindDescendant(object.Child(i), name)) return found;
    }
    return nullptr;
}

inline void ClickAt(World& world, glm::vec2 at) {
    world.GetInput().InjectDown(at);
    world.RunFrames(1, 1.0f / 60.0f);
    world.GetInput().InjectUp(at);
    world.RunFrames(1, 1.0f / 60.0f);
}

inline void ClickOn(World& world, GameObject& object) {
    ClickAt(world, object.GetComponent<RectTransform>()->ScreenRect().Center());
}

}  // namespace herd::testing
