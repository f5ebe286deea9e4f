#pragma once
// An electrified floor. The field's trigger colliders sit on children of `electrical`,
// each with a parent that carries this component, so a contact finds the floor through
// the touched collider's parent. Switched off, the field object is inactive and its
// colliders touch nobody.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template_ref.h"

namespace herd {

class Collider;
class Transform;

class Electrical : public Component {
public:
    bool bElectOn = true;
    // The live field: its visual and its trigger colliders; active exactly while on.
    Ref<GameObject> electrical;
    // Pause after each kill, during which the field kills no animal.
    float deathInterval = 0.25f;
    TemplateRef smokeParticle;

    // Whether touching the field kills an animal right now.
    bool Death() const { return _death; }
    void SetDeath(bool death) { _death = death; }

    void Elect(bool electON);
    void Switch();
    void DeathIntervalTimer();
    void DeathOn();
    // A copy of the smoke effect under `trans`; nullptr without a smoke template.
    GameObject* CreateSmokeEffect(Transform& trans);

    // The floor a contact with `other` touches: the Electrical on the parent of the
    // collider's object, or nullptr (an object without a parent is not electrical).
    static Electrical* FindFor(const Collider& other);

    void Awake() override;

private:
    void ApplyActive();

    bool _death = true;
    bool _warnedNoSmoke = false;
};

}  // namespace herd
