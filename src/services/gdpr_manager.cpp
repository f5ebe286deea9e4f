/*
 * Holds back parts of the scene until consent is stored. Start connects the buttons, then either
 * switches the guarded items off and leaves the panel open, or switches them on and hides the
 * panel. OKOnClick stores the consent and ends in that same second state.
 */
#include "services/gdpr_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"

namespace herd {

HERD_COMPONENT(GDPRManager) {
    r.Field("TermsOfUseURL", &GDPRManager::TermsOfUseURL);
    r.Field("PrivacyPolicyURL", &GDPRManager::PrivacyPolicyURL);
    r.Field("debug", &GDPRManager::debug);
    r.Field("StopSceneObjects", &GDPRManager::StopSceneObjects);
    r.Field("StopComponent", &GDPRManager::StopComponent);
    r.Field("_okButton", &GDPRManager::_okButton);
    r.Field("_termsButton", &GDPRManager::_termsButton);
    r.Field("_privacyButton", &GDPRManager::_privacyButton);
}

namespace {

void OnClick(const Ref<Button>& button, GDPRManager& self, void (GDPRManager::*method)()) {
    Button* b = button.Get();
    if (!b) return;
    // The handler holds a Ref and looks the manager up on each click, so a click after the manager
    // is gone does nothing.
    b->OnClick.Add([owner = Ref<GDPRManager>(self), method] {
        if (GDPRManager* m = owner.Get()) (m->*method)();
    });
}

}  // namespace

bool GDPRManager::Consented() { return SettingsStore::Current().HasKey(GDPR_OK); }

void GDPRManager::Start() {
    if (!_okButton) Log::Error(GetGameObject().Name() + ": no _okButton set; the consent panel cannot be accepted");
    OnClick(_okButton, *this, &GDPRManager::OKOnClick);
    OnClick(_termsButton, *this, &GDPRManager::TermsOfUseOnClick);
    OnClick(_privacyButton, *this, &GDPRManager::PrivacyPolicyOnClick);
    // With debug set, the guarded items are also switched off again until the button is pressed.
    if (!Consented() || debug) {
        SetGuardedActive(false);
        return;
    }
    SetGuardedActive(true);
    GetGameObject().SetActive(false);
}

void GDPRManager::OKOnClick() {
    // The stored 0 still means consent, because Consented asks whether the key exists; testing the
    // value instead would bring the panel back for players who have accepted.
    SettingsStore::Current().SetInt(GDPR_OK, 0);
    Log::Info("GDPR: consent given");
    SetGuardedActive(true);
    GetGameObject().SetActive(false);
}

void GDPRManager::TermsOfUseOnClick() { OpenLink("TermsOfUseURL", TermsOfUseURL); }

void GDPRManager::PrivacyPolicyOnClick() { OpenLink("PrivacyPolicyURL", PrivacyPolicyURL); }

// The field name serves the log alone, telling which link of which object needs setting.
void GDPRManager::OpenLink(const char* field, const std::string& url) {
    if (url.empty()) {
        Log::Warning(GetGameObject().Name() + ": " + field + " is empty; no link is opened");
        return;
    }
    if (!OpenUrl(url)) Log::Warning(GetGameObject().Name() + ": " + field + " was not opened");
}

void GDPRManager::SetGuardedActive(bool active) {
    // Objects are switched as a whole, components one by one, so an object can stay visible while
    // one of its behaviours is held. Empty references are skipped.
    for (const Ref<GameObject>& object : StopSceneObjects) {
        if (GameObject* o = object.Get()) o->SetActive(active);
    }
    for (const Ref<Component>& component : StopComponent) {
        if (Component* c = component.Get()) c->SetEnabled(active);
    }
}

}  // namespace herd
