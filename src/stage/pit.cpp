/*
 * Keeps a list of the animals inside a trigger volume and drops them once the hole is open. The
 * trigger callbacks maintain _over, and Update prunes it and passes the rest to Swallow, which
 * takes each herd member out of the herd before killing it.
 */
#include "stage/pit.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "stage/animal.h"
#include "stage/pitfall.h"
#include "stage/player_controller.h"

namespace herd {

HERD_COMPONENT(Pit) {
    r.Field("bottom", &Pit::bottom);
    r.Field("openAngle", &Pit::openAngle);
    r.Field("_pitfall", &Pit::_pitfall);
}

bool Pit::IsOpen() const {
    const Pitfall* pitfall = _pitfall.Get();
    return !pitfall || pitfall->OpenAngle() >= openAngle;
}

void Pit::OnTriggerEnter(Collider& other) {
    Animal* animal = other.GetGameObject().GetComponent<Animal>();
    if (!animal) return;
    _over.emplace_back(animal);
    // At once when open, so a hole that is always open swallows in the step it is reached.
    if (IsOpen()) Update();
}

void Pit::OnTriggerExit(Collider& other) {
    const Animal* animal = other.GetGameObject().GetComponent<Animal>();
    // Removes one entry per exit, matching the one added per enter. For a collider without an
    // Animal the pointer is null and can match only an entry whose animal is gone, which Update
    // would prune anyway.
    const auto it =
        std::find_if(_over.begin(), _over.end(), [animal](const Ref<Animal>& a) { return a.Get() == animal; });
    if (it != _over.end()) _over.erase(it);
}

void Pit::Update() {
    std::erase_if(_over, [](const Ref<Animal>& a) { return !a || a->IsDead(); });
    if (_over.empty() || !IsOpen()) return;
    // A copy, because swallowing an animal may lead to a trigger exit that erases from _over
    // during the loop.
    const std::vector<Ref<Animal>> falling = _over;
    for (const Ref<Animal>& animal : falling) {
        if (Animal* a = animal.Get()) Swallow(*a);
    }
}

void Pit::Swallow(Animal& animal) {
    PlayerController* herd = GetWorld().FindObjectOfType<PlayerController>();
    if (!herd || animal.IsDead()) return;
    const auto& queue = herd->AnimalQueue();
    if (std::none_of(queue.begin(), queue.end(), [&animal](const Ref<Animal>& a) { return a.Get() == &animal; }))
        return;
    // Told like any other loss, so the failure camera looks at the pit.
    herd->OnRemoveAnimal.Raise(animal.Transform());
    // Out of the queue before the drop, so that MoveFormation cannot put it back on the track.
    herd->RemoveAnimal(animal);
    Transform& t = animal.Transform();
    const glm::vec3 p = t.Position();
    t.SetPosition({p.x, bottom, p.z});
    animal.DeathAnimal();
}

}  // namespace herd
