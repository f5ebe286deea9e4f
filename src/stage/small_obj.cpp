/*
 * Plays the pickup's reaction to being taken: a haptic tap, the visible object hidden, the effect
 * switched on and hung under the given transform. Each part is skipped when its reference is
 * empty.
 */
#include "stage/small_obj.h"

#include "foundation/haptic_active_manager.h"
#include "platform/core/transform.h"

namespace herd {

HERD_COMPONENT(SmallObj) {
    r.Field("obj", &SmallObj::obj);
    r.Field("particle", &SmallObj::particle);
}

void SmallObj::GetSmallObj(Transform& getPlayer) {
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->Impact();
    if (GameObject* pickup = obj.Get()) pickup->SetActive(false);
    if (GameObject* effect = particle.Get()) {
        effect->SetActive(true);
        // The effect travels with the leader.
        effect->GetTransform().SetParent(&getPlayer, true);
        // Zero in local space puts the effect at the leader's own origin, wherever the pickup lay.
        effect->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
}

}  // namespace herd
