/*
 * Takes a key from pick-up to use. MoveToOwner hangs it on another transform and Use shows it
 * again, and both end in StartAnimationAndHide, which plays a clip and schedules Hide for its end.
 * _held is set by the first and cleared by the second, so it stays true while the object itself is
 * hidden.
 */
#include "stage/locked_door_key.h"

#include <string>

#include "foundation/haptic_active_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/animator.h"

namespace herd {

HERD_COMPONENT(LockedDoorKey) { r.Field("_animator", &LockedDoorKey::_animator); }

namespace {

void Tap() {
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->Impact();
}

}  // namespace

void LockedDoorKey::MoveToOwner(Transform& owner) {
    Tap();
    Transform& self = GetTransform();
    const glm::vec3 ownerScale = owner.LossyScale();
    // Read before SetParent replaces the parent. With local scale 1, old parent scale 2 and owner
    // scale 4, the result is 1 / (4 / 2) = 0.5, and 0.5 * 4 is the old world size of 2.
    const Transform* parent = self.Parent();
    const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    const glm::vec3 localScale = self.LocalScale();
    self.SetParent(&owner, true);
    self.SetLocalPosition(glm::vec3(0.0f));
    // Keeps the key's visible size under a parent scaled differently.
    self.SetLocalScale(localScale / (ownerScale / parentScale));
    _held = true;
    StartGettingAnimation();
    OnGotten.Raise();
}

void LockedDoorKey::Use() {
    _held = false;
    GetGameObject().SetActive(true);
    Tap();
    StartAnimationAndHide(USE);
}

void LockedDoorKey::StartGettingAnimation() { StartAnimationAndHide(GET); }

void LockedDoorKey::StartAnimationAndHide(const char* animationName) {
    float length = 0.0f;
    if (Animator* animator = _animator.Get()) {
        animator->Play(animationName);
        // A zero step between Play and the query, so that the length read belongs to the clip just
        // started.
        animator->Advance(0.0f);
        length = animator->GetCurrentClipLength(0);
    } else if (!_warnedNoAnimator) {
        _warnedNoAnimator = true;
        Log::Warning("LockedDoorKey on \"" + GetGameObject().Name() + "\" has no _animator; it hides at once");
    }
    Invoke(&LockedDoorKey::Hide, length);
}

void LockedDoorKey::Hide() { GetGameObject().SetActive(false); }

}  // namespace herd
