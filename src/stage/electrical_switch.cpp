/*
 * Turns a press into a sunk, recoloured button and one toggle of the linked field, and undoes only
 * the button's part on release. The colour therefore shows whether the button is down, not whether
 * the field is on.
 */
#include "stage/electrical_switch.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "stage/electrical.h"

namespace herd {

HERD_COMPONENT(ElectricalSwitch) {
    r.Field("electrical", &ElectricalSwitch::electrical).Required();
    r.Field("OnColor", &ElectricalSwitch::OnColor);
    r.Field("OffColor", &ElectricalSwitch::OffColor);
}

void ElectricalSwitch::SetMainColor(const Color& color) {
    MeshRenderer* renderer = mesh.Get();
    if (const MaterialPtr material = renderer ? renderer->Material() : nullptr) material->SetColor(color);
}

void ElectricalSwitch::Press() {
    Sink(true);
    SetMainColor(OnColor);
    bDown = true;
    if (Electrical* field = electrical.Get()) {
        // A toggle, not a set: two buttons linked to one field each flip it, so pressing both
        // leaves it as it was.
        field->Switch();
    } else if (!_warnedNoField) {
        _warnedNoField = true;
        Log::Warning("ElectricalSwitch on \"" + GetGameObject().Name() + "\" has no electrical field to switch");
    }
}

void ElectricalSwitch::SwitchRemove() {
    if (!isInterval) return;
    Sink(false);
    SetMainColor(OffColor);
    bDown = false;
}

}  // namespace herd
