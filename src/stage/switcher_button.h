#pragma once
// What every floor button shares: an animal or a hunter standing on it presses it, and it
// pops up 0.1 s after the last one on it stepped off, unless someone stepped on
// meanwhile. A button can therefore pop up under an animal still standing on it, and two
// pending releases that both find the release still wanted each run. What a press and a
// release do is the kind of button's own.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class Collider;
class MeshRenderer;

class SwitcherButton : public Component {
public:
    static constexpr float kPressDepth = 0.03f;
    static constexpr float kReleaseDelay = 0.1f;

    // The button's world position at rest, taken at its start step.
    glm::vec3 offset{0.0f};
    bool bDown = false;
    // The button's own renderer, taken at its start step.
    Ref<MeshRenderer> mesh;
    // The collider that pressed the button while it was up.
    std::vector<Ref<Collider>> contactList;
    // A release is pending.
    bool isInterval = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    // Only animals and hunters press buttons.
    static bool Presses(const Collider& other);
    // Moves the button down by kPressDepth, or back to rest.
    void Sink(bool down);
    // Called by a contact on a button that is up.
    virtual void Press() = 0;
    // Called kReleaseDelay after the last one stepped off.
    virtual void ScheduleRelease() = 0;
};

}  // namespace herd
