/*
 * Registers the panel's parts under the field names used to fill them in, and looks each part up
 * again on every call. Showing and hiding switch the panel's whole object.
 */
#include "ui/settings_panel.h"

#include "platform/core/game_object.h"
#include "ui/toggle_mobile_ui.h"
#include "ui/url_link.h"

namespace herd {

HERD_COMPONENT(SettingsPanel) {
    r.Field("_soundToggle", &SettingsPanel::_soundToggle);
    r.Field("_vibrationToggle", &SettingsPanel::_vibrationToggle);
    r.Field("_instagramLink", &SettingsPanel::_instagramLink);
    r.Field("_firstInstagramLinkTapReward", &SettingsPanel::_firstInstagramLinkTapReward);
}

ToggleMobileUI* SettingsPanel::SoundToggle() const { return _soundToggle.Get(); }

ToggleMobileUI* SettingsPanel::VibrationToggle() const { return _vibrationToggle.Get(); }

UrlLink* SettingsPanel::InstagramLink() const { return _instagramLink.Get(); }

void SettingsPanel::Show() { GetGameObject().SetActive(true); }

void SettingsPanel::Hide() { GetGameObject().SetActive(false); }

void SettingsPanel::SetInstagramRewardActive(bool isActive) {
    // The badge is optional: when the handle gives null, the call changes nothing.
    if (GameObject* badge = _firstInstagramLinkTapReward.Get()) badge->SetActive(isActive);
}

}  // namespace herd
