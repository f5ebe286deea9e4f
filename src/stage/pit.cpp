#include "stage/pit.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "stage/animal.h"
#include "stage/player_controller.h"

namespace herd {

HERD_COMPONENT(Pit) { r.Field("bottom", &Pit::bottom); }

void Pit::OnTriggerEnter(Collider& other) {
    Animal* animal = other.GetGameObject().GetComponent<Animal>();
    if (!animal || animal->IsDead()) return;
    PlayerController* herd = GetWorld().FindObjectOfType<PlayerController>();
    if (!herd) return;
    const auto& queue = herd->AnimalQueue();
    if (std::none_of(queue.begin(), queue.end(), [animal](const Ref<Animal>& a) { return a.Get() == animal; })) return;
    // Told like any other loss, so the failure camera looks at the pit.
    herd->OnRemoveAnimal.Raise(animal->Transform());
    herd->RemoveAnimal(*animal);
    Transform& t = animal->Transform();
    const glm::vec3 p = t.Position();
    t.SetPosition({p.x, bottom, p.z});
    animal->DeathAnimal();
}

}  // namespace herd
