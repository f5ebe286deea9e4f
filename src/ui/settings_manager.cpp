/*
 * Connects the stored sound and vibration choices to the managers that apply them and to the
 * toggles that change them. Start reads both choices, applies them and hooks the toggles and
 * buttons; from then on a toggle stores its new value and applies it at once. Update lets the back
 * input open or close the same panel.
 */
#include "ui/settings_manager.h"

#include "foundation/haptic_active_manager.h"
#include "foundation/sound_active_manager.h"
#include "foundation/stored_values.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "ui/settings_panel.h"
#include "ui/toggle_mobile_ui.h"

namespace herd {

HERD_COMPONENT(SettingsManager) {
    r.Field("_settingsPanel", &SettingsManager::_settingsPanel);
    r.Field("_openBtn", &SettingsManager::_openBtn);
    r.Field("_closeBtn", &SettingsManager::_closeBtn);
}

namespace {

// Without the manager nothing is applied now, but the choice stays stored and the next Start
// applies it.
void ApplySound(bool on) {
    if (SoundActiveManager* sound = SoundActiveManager::Singleton.Get()) sound->SetIsActivated(on);
}

void ApplyVibration(bool on) {
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->SetIsActivated(on);
}

}  // namespace

void SettingsManager::Start() {
    SettingsPanel* panel = _settingsPanel.Get();
    if (!panel) {
        Log::Error("SettingsManager on \"" + GetGameObject().Name() + "\": _settingsPanel is not set; no settings");
        return;
    }
    const bool sound = SoundActive::Value();
    const bool vibration = VibrationActive::Value();
    ApplySound(sound);
    ApplyVibration(vibration);
    if (ToggleMobileUI* toggle = panel->SoundToggle()) {
        // The toggle gets its value before the handler is added, so this first set cannot store or
        // apply anything through it.
        toggle->SetValue(sound);
        toggle->OnValueChanged += [](bool on) {
            SoundActive::SetValue(on);
            ApplySound(on);
        };
    }
    if (ToggleMobileUI* toggle = panel->VibrationToggle()) {
        toggle->SetValue(vibration);
        toggle->OnValueChanged += [](bool on) {
            VibrationActive::SetValue(on);
            ApplyVibration(on);
        };
    }
    Ref<SettingsPanel> shown(*panel);
    if (Button* open = _openBtn.Get())
        open->OnClick += [shown] {
            if (SettingsPanel* p = shown.Get()) p->Show();
        };
    if (Button* close = _closeBtn.Get())
        close->OnClick += [shown] {
            if (SettingsPanel* p = shown.Get()) p->Hide();
        };
}

void SettingsManager::Update() {
    SettingsPanel* panel = _settingsPanel.Get();
    // A missing panel ends the test first, so TakeBack is not called when there is nothing to show
    // or hide.
    if (!panel || !GetWorld().GetInput().TakeBack()) return;
    if (panel->GetGameObject().ActiveSelf()) panel->Hide();
    else panel->Show();
}

}  // namespace herd
