#pragma once
// A clickable element: OnClick is raised when the pointer goes down and comes up on the
// button while it is interactable. Its graphic (on the same object) is drawn with the
// button's look: pressed while held with the pointer over it, disabled while not
// interactable.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/ui/interface_draw_list.h"
#include "platform/ui/pointer_handler.h"

namespace herd {

class Button : public Component, public PointerHandler {
public:
    Button() = default;

    Event<> OnClick;

    // Called on every click of every button before its OnClick, for the press sound; one
    // function for the whole game, empty for none.
    static void SetClickFeedback(std::function<void()> feedback);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return held_ && over_; }
    ButtonLook Look() const;

    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnPointerClick(const PointerData& data) override;
    void OnPointerEnter(const PointerData& data) override;
    void OnPointerExit(const PointerData& data) override;
    void OnDisable() override;

private:
    HERD_FIELD_ACCESS(Button);
    bool interactable_ = true;
    bool held_ = false;
    bool over_ = false;
};

}  // namespace herd
