/*
 * Raises an animal's drag on contact and sets it to zero after a delay. AnimalBody filters both
 * contact events, so other bodies keep their drag.
 */
#include "stage/door_push.h"

#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "stage/animal.h"

namespace herd {

HERD_COMPONENT(DoorPush) {}

Rigidbody* DoorPush::AnimalBody(Collider& other) {
    if (!other.GetGameObject().GetComponent<Animal>()) return nullptr;
    return other.AttachedRigidbody();
}

void DoorPush::OnCollisionEnter(Collider& other) {
    if (Rigidbody* body = AnimalBody(other)) body->drag = kDrag;
}

void DoorPush::OnCollisionExit(Collider& other) {
    if (Rigidbody* body = AnimalBody(other)) StartCoroutine(StopRb(Ref<Rigidbody>(body)));
}

Routine DoorPush::StopRb(Ref<Rigidbody> rb) {
    co_await WaitForSeconds(kReleaseSeconds);
    // The handle is resolved after the wait because the body may be destroyed meanwhile.
    if (Rigidbody* body = rb.Get()) body->drag = 0.0f;
}

}  // namespace herd
