#pragma once
// The pickup that shrinks the whole herd once. The herd decides; the pickup only hides
// itself and sends its effect along with the leader.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace herd {

class Transform;

class SmallObj : public Component {
public:
    // The visible pickup.
    Ref<GameObject> obj;
    // Inactive until the pickup is taken, then carried under the leader.
    Ref<GameObject> particle;

    void GetSmallObj(Transform& getPlayer);
};

}  // namespace herd
