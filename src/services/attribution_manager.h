#pragma once
// Connects the install-attribution SDK at start and on every return from the background.
// Keep-first singleton that survives scene loads (made so in its creation step).
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class AttributionManager : public Component {
public:
    static inline Ref<AttributionManager> Singleton;

    // A build setting (HERD_ATTRIBUTION_API_KEY): 32 upper-case letters and digits.
    static const std::string_view API_KEY;

    void AttributionConnect();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace herd
