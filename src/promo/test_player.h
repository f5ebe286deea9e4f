#pragma once
// The free-walking body of the debug loot box scene: the steering keys or the stick
// (Input::Steering) walk it in its own frame at `speed` units per second, both directions
// reversed as the scene's camera faces it. Every object a loot box of the scene hands
// out is logged as "You got " and its name.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class TestPlayer : public Component {
public:
    float speed = 3.0f;

    void Start() override;
    void Update();
};

}  // namespace herd
