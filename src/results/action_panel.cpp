/*
 * Passes button clicks on as events of the panels that hold the buttons. Start hooks each button
 * to its event through RaiseOnClick, so listeners never deal with the buttons themselves.
 * ShowPreview adds a listener of its own to the same events, which stands in for an owner.
 */
#include "results/action_panel.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(ActionPanel) { r.Field("_actionBtn", &ActionPanel::_actionBtn); }
HERD_COMPONENT(Action2Panel) {
    r.Field("_actionBtn1", &Action2Panel::_actionBtn1);
    r.Field("_actionBtn2", &Action2Panel::_actionBtn2);
}
HERD_COMPONENT(RetryButton) {}

// Keeps the address of `event`, not a copy, so the event has to be a member of `panel` or live at
// least as long. An unset button is logged and skipped, and the panel's other buttons still get
// wired.
void RaiseOnClick(Component& panel, const char* field, const Ref<Button>& button, const Event<>& event) {
    Button* b = button.Get();
    if (!b) {
        Log::Error(panel.GetGameObject().Name() + ": no " + field + " set; that button does nothing");
        return;
    }
    Ref<Component> owner(&panel);
    const Event<>* raised = &event;
    // The panel's own event lives as long as the panel; the check covers a button that
    // outlives it.
    b->OnClick.Add([owner, raised] {
        if (owner.Get()) raised->Raise();
    });
}

void ActionPanel::Start() { RaiseOnClick(*this, "_actionBtn", _actionBtn, OnClickBtn); }

void Action2Panel::Start() {
    RaiseOnClick(*this, "_actionBtn1", _actionBtn1, OnClickBtn1);
    RaiseOnClick(*this, "_actionBtn2", _actionBtn2, OnClickBtn2);
}

namespace {

// A click in the preview says which event it raised and closes the panel.
void PreviewLeavesOn(Component& panel, Event<>& event, const char* name) {
    Ref<Component> owner(&panel);
    const std::string line = "preview: " + panel.GetGameObject().Name() + " raised " + name;
    event.Add([owner, line] {
        Log::Info(line);
        if (Component* p = owner.Get()) p->GetGameObject().SetActive(false);
    });
}

}  // namespace

void ActionPanel::ShowPreview() {
    // The preview handlers are never removed, so a second call without this flag would log each
    // click twice.
    if (previewing_) return;
    previewing_ = true;
    PreviewLeavesOn(*this, OnClickBtn, "OnClickBtn");
}

void Action2Panel::ShowPreview() {
    if (previewing_) return;
    previewing_ = true;
    PreviewLeavesOn(*this, OnClickBtn1, "OnClickBtn1");
    PreviewLeavesOn(*this, OnClickBtn2, "OnClickBtn2");
}

}  // namespace herd
