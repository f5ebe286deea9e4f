#pragma once
// A key icon that rides over the herd's leader while the herd holds a key it has not used
// yet: the key itself hides after its pick-up, and the player still needs to see that the
// door ahead will open.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class GameObject;
class PlayerController;

class LockedDoorKeyMarker : public Component {
public:
    void Update();

private:
    HERD_FIELD_ACCESS(LockedDoorKeyMarker);

    Ref<PlayerController> _player;
    // Shown exactly while a held key waits for its door.
    Ref<GameObject> _icon;
};

}  // namespace herd
