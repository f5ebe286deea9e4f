#pragma once
// Simulated ad network settings for tests: every load fills, every show displays, loads
// take 1 s, ads count 5 s and close by themselves as they do headless.
#include "platform/services/ad_network_settings.h"

namespace herd::testing {

inline AdNetworkSettings SureAds() {
    AdNetworkSettings s;
    s.fillRate = 1.0;
    s.displayFailRate = 0.0;
    s.loadSeconds = 1.0f;
    s.adSeconds = 5.0f;
    s.initSeconds = 0.5f;
    s.closesItself = true;
    return s;
}

}  // namespace herd::testing
