#pragma once
// Connects the settings panel's switches to the stored values and to what they switch:
// the sound switch mutes the game (SoundActiveManager), the vibration switch silences the
// haptic feedback (HapticActiveManager). Both are told at start and on every flip. It also
// opens and closes the panel from the scene's buttons, so it sits on an object that is
// active while the panel is hidden. Back (Escape) opens the panel during a stage and closes
// it again, instead of leaving the game.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Button;
class SettingsPanel;

class SettingsManager : public Component {
public:
    void Start() override;
    void Update();

private:
    HERD_FIELD_ACCESS(SettingsManager);
    Ref<SettingsPanel> _settingsPanel;
    Ref<Button> _openBtn;
    Ref<Button> _closeBtn;
};

}  // namespace herd
