#pragma once
// A headless world with the simulated ad network installed, and the ad singletons as the
// scenes carry them: the manager, the adapter, the integrator with the interstitial timer,
// remote configuration and the analytics sender. Nothing starts until the first frame.
#include <string>
#include <vector>

#include "ads/interface_adapter.h"
#include "ads/interstitial_timer.h"
#include "ads/mediation_ad_manager.h"
#include "ads/reward_integrator.h"
#include "foundation/remote_config_data_store.h"
#include "platform/services/simulated_ad_network.h"
#include "services/event_sender.h"
#include "support/sure_ads.h"
#include "support/world_fixture.h"

namespace herd::testing {

class AdTest : public WorldTest {
protected:
    ~AdTest() override { AdMediation::SetCurrent(nullptr); }

    // Installs a network with these settings and builds the singletons.
    void Build(AdNetworkSettings settings = SureAds(),
               AdUnits units = AdUnits("inter", std::vector<std::string>{"rwd0"}, "banner"), bool hideMode = false) {
        network_ = std::make_unique<SimulatedAdNetwork>(settings);
        AdMediation::SetCurrent(network_.get());
        Make("RemoteConfigDataStore").AddComponent<RemoteConfigDataStore>();
        Make("EventSender").AddComponent<EventSender>();
        GameObject& managerObject = Make("AdManager");
        manager_ = &managerObject.AddComponent<MediationAdManager>();
        manager_->androidAdUnits = std::move(units);
        manager_->AdHideMode = hideMode;
        manager_->SetSdkKey(std::string(86, 'k'));
        GameObject& adapterObject = Make("InterfaceAdapter");
        adapterObject.AddComponent<InterfaceAdapter>();
        InterfaceAdapter::Singleton->SetAdManagerHolder(*manager_);
        GameObject& integratorObject = Make("RewardIntegrator");
        integrator_ = &integratorObject.AddComponent<RewardIntegrator>();
        timer_ = &integratorObject.AddComponent<InterstitialTimer>();
    }

    // Frames of 1/60 s until `seconds` of game time have passed.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    SimulatedAdNetwork& Network() { return *network_; }

    std::unique_ptr<SimulatedAdNetwork> network_;
    MediationAdManager* manager_ = nullptr;
    RewardIntegrator* integrator_ = nullptr;
    InterstitialTimer* timer_ = nullptr;
};

}  // namespace herd::testing
