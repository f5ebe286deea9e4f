/*
 * Gives the shared button logic its colours and its events. The base class decides when to press
 * and when to schedule a release; SwitchDown and SwitchUp then move the button, recolour its
 * material, set bDown and raise the event last, so listeners already see the new state.
 */
#include "stage/switcher.h"

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace herd {

HERD_COMPONENT(Switcher) {
    r.Field("OnColor", &Switcher::OnColor);
    r.Field("OffColor", &Switcher::OffColor);
}

void Switcher::Start() {
    // Must come first: the base start step fills mesh, which the lines below read.
    SwitcherButton::Start();
    if (MeshRenderer* renderer = mesh.Get()) {
        if (MaterialPtr material = renderer->Material()) material->EnableKeyword(kEmissionKeyword);
    }
    SetSwitchColor(OffColor);
}

void Switcher::SetSwitchColor(const MaterialColorSet& colorSet) {
    MeshRenderer* renderer = mesh.Get();
    const MaterialPtr material = renderer ? renderer->Material() : nullptr;
    if (!material) return;
    material->SetColor(colorSet.Color);
    material->SetColor(kEmissionColorProperty, colorSet.Emission);
}

void Switcher::SwitchDown() {
    Sink(true);
    SetSwitchColor(OnColor);
    bDown = true;
    OnDown.Raise();
}

void Switcher::SwitchUp() {
    if (!isInterval) return;
    Sink(false);
    SetSwitchColor(OffColor);
    bDown = false;
    OnUp.Raise();
}

}  // namespace herd
