#pragma once
// A link to a web address set in the scene: a click on its own button opens the address in
// the desktop's browser (http and https only, see platform/services/url_opener.h) and then
// reports the tap, also when the address was refused.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"

namespace herd {

class UrlLink : public Component {
public:
    Event<> OnClickLink{kWithEmptyHandler};

    void Start() override;
    void OnClick();
    const std::string& Url() const { return _url; }

private:
    HERD_FIELD_ACCESS(UrlLink);
    std::string _url;
};

}  // namespace herd
