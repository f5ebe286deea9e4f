#include "stage/goal.h"

#include "platform/physics/colliders.h"
#include "stage/animal.h"
#include "stage/treasure_chest.h"

namespace herd {

HERD_COMPONENT(Goal) {
    r.Field("_treasureChest", &Goal::_treasureChest);
    r.Field("isAlreadyGoaled", &Goal::isAlreadyGoaled);
}

TreasureChest* Goal::GetTreasureChest() const { return _treasureChest.Get(); }

void Goal::OnTriggerEnter(Collider& other) {
    if (isAlreadyGoaled) return;
    // Any animal counts, not only the leader; crates and hunters do not.
    if (!other.GetGameObject().GetComponent<Animal>()) return;
    isAlreadyGoaled = true;
    OnGoal.Raise(other);
}

}  // namespace herd
