/*
 * Hooks the click to the button on the same object; without one, just a direct OnClick call opens
 * the address.
 */
#include "ui/url_link.h"

#include "platform/core/game_object.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"

namespace herd {

HERD_COMPONENT(UrlLink) { r.Field("_url", &UrlLink::_url); }

void UrlLink::Start() {
    if (Button* button = GetGameObject().GetComponent<Button>()) button->OnClick += [this] { OnClick(); };
}

void UrlLink::OnClick() {
    OpenUrl(_url);
    OnClickLink.Raise();
}

}  // namespace herd
