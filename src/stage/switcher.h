#pragma once
// A floor button that an animal or a hunter presses by standing on it. Pitfalls and
// pushers listen to OnDown and OnUp. The button pops up 0.1 s after the last one on it
// stepped off, unless someone stepped on meanwhile.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "skins/material_color_set.h"

namespace herd {

class Collider;
class MeshRenderer;

class Switcher : public Component {
public:
    Switcher() = default;

    glm::vec3 offset{0.0f};
    bool bDown = false;
    Ref<MeshRenderer> mesh;
    MaterialColorSet OnColor;
    MaterialColorSet OffColor;
    std::vector<Ref<Collider>> contactList;
    Event<> OnDown{kWithEmptyHandler};
    Event<> OnUp{kWithEmptyHandler};
    bool isInterval = false;

    void SwitchDown();
    void SwitchUp();
    void SetSwitchColor(const MaterialColorSet& colorSet);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // Only animals and hunters press buttons.
    static bool Presses(const Collider& other);
};

}  // namespace herd
