#pragma once
// An object that vanishes at the first tap on it: the first press of the primary
// pointer whose ray from the camera meets one of its colliders removes it. Later
// presses do nothing more.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Destroy : public Component {
public:
    // The object to remove.
    Ref<GameObject> newSceneObject;

    void Update();
    bool Removed() const { return _removed; }

private:
    bool _removed = false;
};

}  // namespace herd
