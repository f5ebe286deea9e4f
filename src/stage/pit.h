#pragma once
// The hole under a pitfall's trapdoors. Its trigger volume hangs under a trapdoor, below
// the floor, and swings up into the opening when the door opens: a herd animal it then
// reaches falls to the bottom of the pit and is lost. Whatever is not in the herd (a
// caged animal, a hunter, a crate) it leaves alone.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class Collider;

class Pit : public Component {
public:
    // Where a fallen animal comes to rest, in world height.
    float bottom = -0.55f;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace herd
