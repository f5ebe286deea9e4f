/*
 * Turns trigger contacts into presses and releases for the derived buttons. An enter on a raised
 * button records the collider and calls Press; an exit that leaves contactList empty sets
 * isInterval and calls ScheduleRelease. An enter while the button is down clears that flag, which
 * tells a pending release that it is no longer wanted. The derived class has to keep bDown up to
 * date, since it is only read here.
 */
#include "stage/switcher_button.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "stage/animal.h"
#include "stage/hunter.h"

namespace herd {

bool SwitcherButton::Presses(const Collider& other) {
    const GameObject& object = other.GetGameObject();
    return object.GetComponent<Animal>() != nullptr || object.GetComponent<Hunter>() != nullptr;
}

void SwitcherButton::Start() {
    offset = GetTransform().Position();
    mesh = Ref<MeshRenderer>(GetGameObject().GetComponent<MeshRenderer>());
    if (!mesh || !mesh->Material()) {
        Log::Warning(std::string(Type().name) + " on \"" + GetGameObject().Name() +
                     "\" has no mesh renderer with a material; nobody can press it");
    }
}

void SwitcherButton::Sink(bool down) {
    // Both positions are built from the rest position, so repeated presses cannot add up to a
    // drift.
    GetTransform().SetPosition(down ? offset + glm::vec3(0.0f, -kPressDepth, 0.0f) : offset);
}

void SwitcherButton::OnTriggerEnter(Collider& other) {
    if (!bDown) {
        if (!Presses(other)) return;
        MeshRenderer* renderer = mesh.Get();
        if (!renderer || !renderer->Material()) return;
        contactList.emplace_back(other);
        Press();
        return;
    }
    // Someone stepped on before the pending release: it stays down.
    if (Presses(other)) isInterval = false;
}

void SwitcherButton::OnTriggerExit(Collider& other) {
    if (!bDown || !Presses(other)) return;
    const auto it = std::find_if(contactList.begin(), contactList.end(),
                                 [&other](const Ref<Collider>& c) { return c.Get() == &other; });
    // A collider that arrived while the button was down is not in the list. If A presses, B steps
    // on and B leaves, nothing is erased, A keeps the list non-empty and the button stays down.
    if (it != contactList.end()) contactList.erase(it);
    if (!contactList.empty()) return;
    isInterval = true;
    ScheduleRelease();
}

}  // namespace herd
