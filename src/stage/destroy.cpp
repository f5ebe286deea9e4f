/*
 * Removes a target object when a press hits it or something below it. Update looks for the hit
 * only on the frame a press begins.
 */
#include "stage/destroy.h"

#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/pointer_pick.h"

namespace herd {

HERD_COMPONENT(Destroy) { r.Field("newSceneObject", &Destroy::newSceneObject).Required(); }

namespace {

bool IsWithin(const GameObject& object, const GameObject& root) {
    // The walk starts at the object itself and goes up, so the root counts as within itself.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (t == &root.GetTransform()) return true;
    }
    return false;
}

}  // namespace

void Destroy::Update() {
    World& world = GetWorld();
    const Input& input = world.GetInput();
    GameObject* target = newSceneObject.Get();
    if (_removed || !target || !input.PointerPressedThisFrame()) return;
    RaycastHit hit;
    if (!PickAtScreen(world, input.PointerPosition(), hit) || !hit.gameObject) return;
    if (!IsWithin(*hit.gameObject, *target)) return;
    // Stops later presses from asking for the removal again.
    _removed = true;
    world.Destroy(*target);
}

}  // namespace herd
