#pragma once
// A swinging door that slows the animals pushing through it: an animal's body gets a
// linear drag of 5 while it touches the door and for half a second after it lets go.
// Contacts are not counted: each end of a contact schedules its own reset.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class Collider;
class Rigidbody;

class DoorPush : public Component {
public:
    static constexpr float kDrag = 5.0f;
    static constexpr float kReleaseSeconds = 0.5f;

    void OnCollisionEnter(Collider& other) override;
    void OnCollisionExit(Collider& other) override;

    Routine StopRb(Ref<Rigidbody> rb);

private:
    // The animal's body behind the collider, or null for anything else.
    static Rigidbody* AnimalBody(Collider& other);
};

}  // namespace herd
