/*
 * Waits for the chosen kind of ad to become ready, then shows it once and logs from the callback.
 */
#include "ads/ad_showcase.h"

#include "ads/interface_adapter.h"
#include "ads/reward_integrator.h"
#include "platform/core/log.h"

namespace herd {

HERD_COMPONENT(AdShowcase) { r.Field("_interstitial", &AdShowcase::_interstitial); }

void AdShowcase::Start() { StartCoroutine(ShowWhenLoaded()); }

Routine AdShowcase::ShowWhenLoaded() {
    IAdManager& manager = *InterfaceAdapter::Singleton->AdManager();
    while (!(_interstitial ? manager.IsInterstitialReady() : manager.IsRewardedAdReady(0))) co_await NextFrame{};
    if (_interstitial) RewardIntegrator::Singleton->ShowInterstitial([] { Log::Info("showcase: interstitial over"); });
    else RewardIntegrator::Singleton->ShowReward([] { Log::Info("showcase: reward paid"); });
}

}  // namespace herd
