#pragma once
// The consent panel: the terms of use and the privacy policy, a link to each, and an
// accept button. Until the player accepts once, the scene objects and components it
// guards are off; the acceptance is stored under "GDPR_OK" (only the key's presence
// counts) and later starts show no panel. The component's own scene object is the panel.
//
// The guard takes hold in the start step, so the panel is listed before what it guards in
// the scene: those start later and find themselves switched off first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class Button;

class GDPRManager : public Component {
public:
    static constexpr std::string_view GDPR_OK = "GDPR_OK";

    std::string TermsOfUseURL;
    std::string PrivacyPolicyURL;
    bool debug = false;  // show the panel even after consent
    std::vector<Ref<GameObject>> StopSceneObjects;
    std::vector<Ref<Component>> StopComponent;

    // The accept button: stores consent, switches the guarded on and closes the panel.
    void OKOnClick();
    // The links: open their address with the desktop's opener (a bad one is refused there).
    void TermsOfUseOnClick();
    void PrivacyPolicyOnClick();

    static bool Consented();
    Button* OkButton() const { return _okButton.Get(); }

    void Start() override;

private:
    HERD_FIELD_ACCESS(GDPRManager);
    void SetGuardedActive(bool active);
    void OpenLink(const char* field, const std::string& url);

    Ref<Button> _okButton;
    Ref<Button> _termsButton;
    Ref<Button> _privacyButton;
};

}  // namespace herd
