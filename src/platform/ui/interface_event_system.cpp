/*
 * Turns each pointer event into calls on the PointerHandler components of elements. Route
 * refreshes the state kept for that pointer, asks Raycast for the topmost hit, lets UpdateHover
 * send exit and enter, and then delivers the press, drag or release. Raycast walks the canvases
 * from the last drawn to the first, and HitIn descends each tree carrying layout frames down with
 * it. The press target is remembered from down to up, so drags and the release reach it even when
 * the pointer has moved elsewhere.
 */
#include "platform/ui/interface_event_system.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/world_component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/element_parts.h"
#include "platform/ui/element_walk.h"

namespace herd {

namespace {

// A null parentFrame marks the root call for a canvas; deeper calls pass the frame just computed,
// so each level derives its layout from its parent's instead of climbing back to the root.
// Children are searched before the element's own area is tested, so a child that sticks out of its
// parent can still be hit there.
RectTransform* HitIn(const GameObject& object, const ElementWalk::Frame* parentFrame, glm::vec2 point) {
    if (!object.ActiveInHierarchy()) return nullptr;
    const ElementParts parts = ElementParts::Of(object);
    // A canvas inside the tree is tested in its own turn, by its sort order.
    if (!parts.rect || (parentFrame && parts.canvas)) return nullptr;
    const ElementWalk::Frame frame =
        parentFrame ? ElementWalk::Next(*parentFrame, *parts.rect) : ElementWalk::Begin(*parts.rect);
    // Runs from the last sibling down, since later siblings lie on top. The condition tests i and
    // then decrements it, so the unsigned counter ends at 0 without wrapping.
    for (size_t i = object.ChildCount(); i-- > 0;) {
        if (RectTransform* hit = HitIn(object.Child(i), &frame, point)) return hit;
    }
    if (parts.CatchesPointer() && frame.ContainsScreenPoint(point)) return parts.rect;
    return nullptr;
}

// The parent element of an element's object, or null at the top of its interface tree.
GameObject* ElementParent(const GameObject& object) {
    // Only the direct parent counts: a plain object between two elements ends the chain.
    GameObject* parent = object.Parent();
    return parent && parent->GetComponent<RectTransform>() ? parent : nullptr;
}

// The element that handles events for a hit: the nearest, from the hit up, with a handler.
GameObject* HandlerOf(const RectTransform* hit) {
    // Pressing a label inside a button climbs from the label to the button if the label itself has
    // no handler.
    for (GameObject* o = hit ? &hit->GetGameObject() : nullptr; o; o = ElementParent(*o)) {
        if (ElementParts::Of(*o).handlesPointer) return o;
    }
    return nullptr;
}

template <class Call>
void Deliver(GameObject& object, Call call) {
    // By index: a handler may add components to its own object.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        // Checked at each component's turn, so one that an earlier handler disabled in this same
        // delivery is skipped.
        if (!c.IsActiveAndEnabled()) continue;
        if (auto* handler = ComponentCast<PointerHandler>(c)) call(*handler);
    }
}

// One reference serves the whole process, not one per world, so Find compares the world before it
// relies on it.
Ref<InterfaceEventSystem>& Kept() {
    static Ref<InterfaceEventSystem> kept;
    return kept;
}

}  // namespace

InterfaceEventSystem& InterfaceEventSystem::Ensure(World& world) {
    return EnsureWorldComponent(world, Kept(), "InterfaceEventSystem");
}

const InterfaceEventSystem* InterfaceEventSystem::Find(const World& world) {
    if (const InterfaceEventSystem* live = Kept().Get(); live && &live->GetWorld() == &world && !live->IsDestroyed()) {
        return live;
    }
    return world.FindObjectOfType<InterfaceEventSystem>();
}

void InterfaceEventSystem::Awake() {
    GetWorld().GetInput().SetRouter(this);
    std::vector<Canvas*> found;
    GetWorld().ForEachObject([this, &found](GameObject& object) {
        found.clear();
        object.GetComponents(found);
        for (Canvas* canvas : found) AddCanvas(*canvas);
    });
}

void InterfaceEventSystem::AddCanvas(Canvas& canvas) {
    // The duplicate check matters because a canvas can arrive twice: by adding itself as it wakes
    // and by the walk in Awake.
    for (const Ref<Canvas>& known : known_) {
        if (known.Get() == &canvas) return;
    }
    known_.emplace_back(canvas);
}

const std::vector<Ref<Canvas>>& InterfaceEventSystem::Canvases() const {
    // Canvases that are gone are dropped here, on reading, which is why the list is mutable under
    // a const method.
    std::erase_if(known_, [](const Ref<Canvas>& c) { return !c; });
    return known_;
}

void InterfaceEventSystem::OnDestroy() {
    Input& input = GetWorld().GetInput();
    // Clears the router only while it is still this object, so a router installed later stays in
    // place.
    if (input.Router() == static_cast<PointerRouter*>(this)) input.SetRouter(nullptr);
}

RectTransform* InterfaceEventSystem::Raycast(glm::vec2 position) const {
    Canvas::CollectInDrawOrder(GetWorld(), canvases_);
    for (size_t i = canvases_.size(); i-- > 0;) {
        if (RectTransform* hit = HitIn(canvases_[i]->GetGameObject(), nullptr, position)) return hit;
    }
    return nullptr;
}

InterfaceEventSystem::PointerState& InterfaceEventSystem::StateOf(int pointerId) {
    // Ids outside the range share the end slots: -1 uses slot 0, and 7 uses slot 4, the last of
    // five.
    return pointers_[pointerId < 0 ? 0 : (pointerId >= kMaxPointers ? kMaxPointers - 1 : pointerId)];
}

void InterfaceEventSystem::UpdateHover(PointerState& state, RectTransform* hit, const PointerData& data) {
    RectTransform* old = state.hovered.Get();
    if (old == hit) return;
    // Stored before any handler runs, so the state already names the new element during the exit
    // and enter calls.
    state.hovered = Ref<RectTransform>(hit);
    GameObject* oldObject = old ? &old->GetGameObject() : nullptr;
    GameObject* newObject = hit ? &hit->GetGameObject() : nullptr;
    // Elements on both chains (the pointer stays inside them) hear neither exit nor enter.
    GameObject* common = nullptr;
    // Finds the innermost object on both chains. Moving from button A to button B in the same
    // panel gives the panel as common, so A hears exit and B hears enter. Moving from the panel
    // onto A also gives the panel, so only A hears enter.
    for (GameObject* a = newObject; a && !common; a = ElementParent(*a)) {
        for (GameObject* b = oldObject; b; b = ElementParent(*b)) {
            if (a == b) {
                common = a;
                break;
            }
        }
    }
    // Exits go out before enters, and both run from the innermost element outward, stopping below
    // the common one.
    for (GameObject* o = oldObject; o && o != common; o = ElementParent(*o)) {
        Deliver(*o, [&](PointerHandler& h) { h.OnPointerExit(data); });
    }
    for (GameObject* o = newObject; o && o != common; o = ElementParent(*o)) {
        Deliver(*o, [&](PointerHandler& h) { h.OnPointerEnter(data); });
    }
}

void InterfaceEventSystem::Route(const PointerEvent& event) {
    PointerState& state = StateOf(event.pointerId);
    PointerData data;
    data.position = event.position;
    // Must come before state.position is overwritten, as it measures from the previous event's
    // position.
    data.delta = event.position - state.position;
    data.pointerId = event.pointerId;
    state.position = event.position;
    if (event.kind == PointerEventKind::Down) state.pressPosition = event.position;
    data.pressPosition = state.pressPosition;

    // An Exit event counts as hitting nothing, so all elements still hovered hear their exit.
    RectTransform* hit = event.kind == PointerEventKind::Exit ? nullptr : Raycast(event.position);
    // As a finger would: it first comes over the element, then presses, moves or lifts.
    UpdateHover(state, hit, data);
    switch (event.kind) {
        case PointerEventKind::Down: {
            state.down = true;
            GameObject* target = HandlerOf(hit);
            // Kept even when null: the pointer is then down with no target, and later moves and
            // the release reach no one.
            state.pressTarget = Ref<GameObject>(target);
            if (target) Deliver(*target, [&](PointerHandler& h) { h.OnPointerDown(data); });
            break;
        }
        case PointerEventKind::Move:
            if (GameObject* target = state.pressTarget.Get(); state.down && target) {
                Deliver(*target, [&](PointerHandler& h) { h.OnDrag(data); });
            }
            break;
        case PointerEventKind::Up: {
            // A release without a recorded press is ignored.
            if (!state.down) break;
            state.down = false;
            GameObject* target = state.pressTarget.Get();
            // Cleared before the handlers run, so the press is already over when they are called.
            state.pressTarget.Reset();
            if (!target) break;
            // Compares handlers, not hits: pressing a button's label and releasing on its icon is
            // still a click. It is settled before OnPointerUp, whose handler could move or hide
            // the element.
            const bool click = HandlerOf(hit) == target;
            Deliver(*target, [&](PointerHandler& h) { h.OnPointerUp(data); });
            if (click) Deliver(*target, [&](PointerHandler& h) { h.OnPointerClick(data); });
            break;
        }
        case PointerEventKind::Enter:
        case PointerEventKind::Exit: break;
    }
}

}  // namespace herd
