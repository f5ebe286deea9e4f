#pragma once
// The settings panel: the sound and vibration switches, the follow link and the badge
// that promises its one-time coin gift. It only holds its parts; SettingsManager and
// CoinRewardManager give them their meaning. `--preview SettingsPanel` shows it.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/ui/panel_preview.h"

namespace herd {

class GameObject;
class ToggleMobileUI;
class UrlLink;

class SettingsPanel : public Component, public PanelPreview {
public:
    ToggleMobileUI* SoundToggle() const;
    ToggleMobileUI* VibrationToggle() const;
    UrlLink* InstagramLink() const;

    void Show();
    void Hide();
    void SetInstagramRewardActive(bool isActive);
    void ShowPreview() override { Show(); }

private:
    HERD_FIELD_ACCESS(SettingsPanel);
    Ref<ToggleMobileUI> _soundToggle;
    Ref<ToggleMobileUI> _vibrationToggle;
    Ref<UrlLink> _instagramLink;
    Ref<GameObject> _firstInstagramLinkTapReward;
};

}  // namespace herd
