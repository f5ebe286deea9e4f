#pragma once
// Shows one ad as soon as the network has it, through the reward integrator as the game
// does: the scene that pictures the ads for the window tests and the screenshots.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/routine.h"

namespace herd {

class AdShowcase : public Component {
public:
    void Start() override;

private:
    HERD_FIELD_ACCESS(AdShowcase);
    Routine ShowWhenLoaded();

    bool _interstitial = false;  // else a rewarded ad
};

}  // namespace herd
