/*
 * Compares the game time since the last StartTimer call with the configured span.
 */
#include "ads/interstitial_timer.h"

#include "ads/interface_adapter.h"
#include "foundation/remote_config_data_store.h"
#include "platform/core/component_registry.h"

namespace herd {

HERD_COMPONENT(InterstitialTimer) {}

bool InterstitialTimer::CanShow() const {
    if (InterfaceAdapter::Singleton->AdManager()->AdHideMode) return false;
    const double span = RemoteConfigDataStore::Instance()->InterstitalSpan.Value;
    // With a start at 100 and a span of 30, the answer turns true at 130.
    return Time::GameTime() - startedTime >= span;
}

void InterstitialTimer::StartTimer() { startedTime = Time::GameTime(); }

}  // namespace herd
