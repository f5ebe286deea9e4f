#pragma once
// Routes the world's pointer events to interface elements (see pointer_handler.h for who
// hears what). The first canvas of a world creates the one event system, on an object
// that survives scene loads, and it installs itself as the input's pointer router.
//
// The element under the pointer is the topmost one that catches it: later canvases in
// drawing order first (higher sort order), and within a canvas later siblings before
// earlier ones and children before their parent. Inactive elements, elements without
// the raycast flag and elements that neither show an enabled graphic nor handle pointer
// events let the pointer through.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/ui/pointer_handler.h"

namespace herd {

class Canvas;
class GameObject;
class RectTransform;
class World;

class InterfaceEventSystem : public Component, public PointerRouter {
public:
    InterfaceEventSystem() { canvases_.reserve(8); }
    static constexpr bool kCopyable = false;  // one per world

    // The world's event system, made on first use.
    static InterfaceEventSystem& Ensure(World& world);
    // The same, or null when none is made yet.
    static const InterfaceEventSystem* Find(const World& world);

    void Awake() override;
    void OnDestroy() override;

    void Route(const PointerEvent& event) override;
    bool IsOverElement(glm::vec2 position) const override { return Raycast(position) != nullptr; }
    // The topmost element that catches the pointer at a screen position, or null.
    RectTransform* Raycast(glm::vec2 position) const;

    // Every canvas of the world that has woken, live or not, in no particular order: a
    // canvas adds itself as it wakes, and those already there are taken in when the event
    // system is made. Finding them by a walk over every object cost the hit tests more
    // than testing their elements.
    void AddCanvas(Canvas& canvas);
    const std::vector<Ref<Canvas>>& Canvases() const;

private:
    struct PointerState {
        bool down = false;
        Ref<RectTransform> hovered;
        Ref<GameObject> pressTarget;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
    };

    PointerState& StateOf(int pointerId);
    void UpdateHover(PointerState& state, RectTransform* hit, const PointerData& data);

    static constexpr int kMaxPointers = 5;
    std::array<PointerState, kMaxPointers> pointers_;
    mutable std::vector<Canvas*> canvases_;
    mutable std::vector<Ref<Canvas>> known_;  // see Canvases()
};

}  // namespace herd
