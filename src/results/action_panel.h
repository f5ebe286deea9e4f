#pragma once
// The small panels of one and two buttons (the retry panel during play, the failure
// panel): they only turn clicks into their events, which start with an empty handler.
// Whoever owns the panel decides what a click means. RetryButton marks the retry button
// in the scene and does nothing of its own.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_preview.h"

namespace herd {

class ActionPanel : public Component, public PanelPreview {
public:
    Event<> OnClickBtn{kWithEmptyHandler};

    void Start() override;
    // Each click is logged and hides the panel, as leaving it would.
    void ShowPreview() override;

private:
    HERD_FIELD_ACCESS(ActionPanel);
    Ref<Button> _actionBtn;
    bool previewing_ = false;
};

class Action2Panel : public Component, public PanelPreview {
public:
    Event<> OnClickBtn1{kWithEmptyHandler};
    Event<> OnClickBtn2{kWithEmptyHandler};

    void Start() override;
    // Each click is logged and hides the panel, as leaving it would.
    void ShowPreview() override;

    Button* Button1() const { return _actionBtn1.Get(); }
    Button* Button2() const { return _actionBtn2.Get(); }

private:
    HERD_FIELD_ACCESS(Action2Panel);
    Ref<Button> _actionBtn1;
    Ref<Button> _actionBtn2;
    bool previewing_ = false;
};

class RetryButton : public Component {};

// Raises `event` on each click of the button; names the panel and field when it is unset.
void RaiseOnClick(Component& panel, const char* field, const Ref<Button>& button, const Event<>& event);

}  // namespace herd
