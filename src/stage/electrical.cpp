/*
 * Keeps two separate states for an electrified floor: whether its field object is active, and
 * whether contact kills at this moment. Elect and Switch change the first and push it to the scene
 * through ApplyActive, as Awake does for the loaded value.
 */
#include "stage/electrical.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"

namespace herd {

HERD_COMPONENT(Electrical) {
    r.Field("bElectOn", &Electrical::bElectOn);
    r.Field("electrical", &Electrical::electrical).Required();
    r.Field("deathInterval", &Electrical::deathInterval);
    r.Field("smokeParticle", &Electrical::smokeParticle);
}

void Electrical::Awake() { ApplyActive(); }

void Electrical::Elect(bool electON) {
    bElectOn = electON;
    ApplyActive();
}

void Electrical::Switch() {
    bElectOn = !bElectOn;
    ApplyActive();
}

void Electrical::ApplyActive() {
    if (GameObject* field = electrical.Get()) field->SetActive(bElectOn);
}

void Electrical::DeathIntervalTimer() {
    // The pause starts at once and leaves bElectOn alone: with deathInterval at 0.25, DeathOn
    // makes the field deadly again a quarter second later.
    _death = false;
    Invoke(&Electrical::DeathOn, deathInterval);
}

void Electrical::DeathOn() { _death = true; }

GameObject* Electrical::CreateSmokeEffect(Transform& trans) {
    GameObject* smoke = smokeParticle.Instantiate(GetWorld(), &trans.GetGameObject());
    // The flag keeps a floor without a template from logging again for every victim.
    if (!smoke && !_warnedNoSmoke) {
        _warnedNoSmoke = true;
        Log::Warning("Electrical on \"" + GetGameObject().Name() +
                     "\" has no smokeParticle; its victims show no smoke");
    }
    return smoke;
}

Electrical* Electrical::FindFor(const Collider& other) {
    GameObject* parent = other.GetGameObject().Parent();
    return parent ? parent->GetComponent<Electrical>() : nullptr;
}

}  // namespace herd
