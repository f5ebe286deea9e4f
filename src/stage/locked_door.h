#pragma once
// A door that one key opens. Once its key is held it shows a ready-to-open effect;
// opened, the key reappears on it and the door body sinks into the floor.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Collider;
class LockedDoorKey;
class ParticleEffect;
class Transform;

class LockedDoor : public Component {
public:
    bool IsOpen = false;
    float _bottom = -0.5f;
    // Where the key reappears, in the door's local space.
    glm::vec3 keySpawnPos{0.0f, 0.2f, 0.0f};

    bool CheckKey(const LockedDoorKey& key) const;
    // False, with no effect, for a key that is not this door's.
    bool Open(LockedDoorKey& key);
    void ShowCanOpen();
    Routine OpenDoor(float duration);

    void Start() override;

private:
    HERD_FIELD_ACCESS(LockedDoor);

    Ref<LockedDoorKey> _key;
    Ref<Collider> _col;
    Ref<ParticleEffect> _particle;
    Ref<GameObject> _doorBody;
};

}  // namespace herd
