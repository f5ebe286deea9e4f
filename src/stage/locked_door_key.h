#pragma once
// A key lying in the stage. Picked up by the herd's leader it rides on the header
// marker, plays its pick-up animation and hides; used on its door it shows again,
// plays its use animation and hides.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"

namespace herd {

class Animator;
class Transform;

class LockedDoorKey : public Component {
public:
    static constexpr const char* GET = "KeyGet";
    static constexpr const char* USE = "KeyUse";

    LockedDoorKey() = default;

    Event<> OnGotten{kWithEmptyHandler};

    // From now on the key follows `owner`, keeping its visible size.
    void MoveToOwner(Transform& owner);
    void Use();
    void StartGettingAnimation();
    void StartAnimationAndHide(const char* animationName);
    void Hide();
    // Picked up and not yet used on its door.
    bool IsHeld() const { return _held; }

private:
    HERD_FIELD_ACCESS(LockedDoorKey);

    Ref<Animator> _animator;
    bool _held = false;
    bool _warnedNoAnimator = false;
};

}  // namespace herd
