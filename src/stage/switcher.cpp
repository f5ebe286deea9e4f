#include "stage/switcher.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "stage/animal.h"
#include "stage/hunter.h"

namespace herd {

HERD_COMPONENT(Switcher) {
    r.Field("OnColor", &Switcher::OnColor);
    r.Field("OffColor", &Switcher::OffColor);
}

namespace {

constexpr float kPressDepth = 0.03f;
constexpr float kReleaseDelay = 0.1f;

}  // namespace

bool Switcher::Presses(const Collider& other) {
    const GameObject& object = other.GetGameObject();
    return object.GetComponent<Animal>() != nullptr || object.GetComponent<Hunter>() != nullptr;
}

void Switcher::Start() {
    offset = GetTransform().Position();
    mesh = Ref<MeshRenderer>(GetGameObject().GetComponent<MeshRenderer>());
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

void Switcher::OnTriggerEnter(Collider& other) {
    if (!bDown) {
        if (!Presses(other)) return;
        MeshRenderer* renderer = mesh.Get();
        if (!renderer || !renderer->Material()) return;
        contactList.emplace_back(other);
        SwitchDown();
        return;
    }
    // Someone stepped on before the pending release: it stays down.
    if (Presses(other)) isInterval = false;
}

void Switcher::OnTriggerExit(Collider& other) {
    if (!bDown || !Presses(other)) return;
    const auto it = std::find_if(contactList.begin(), contactList.end(),
                                 [&other](const Ref<Collider>& c) { return c.Get() == &other; });
    if (it != contactList.end()) contactList.erase(it);
    if (!contactList.empty()) return;
    isInterval = true;
    Invoke(&Switcher::SwitchUp, kReleaseDelay);
}

void Switcher::SwitchDown() {
    GetTransform().SetPosition(offset + glm::vec3(0.0f, -kPressDepth, 0.0f));
    SetSwitchColor(OnColor);
    bDown = true;
    OnDown.Raise();
}

void Switcher::SwitchUp() {
    if (!isInterval) return;
    GetTransform().SetPosition(offset);
    SetSwitchColor(OffColor);
    bDown = false;
    OnUp.Raise();
}

}  // namespace herd
