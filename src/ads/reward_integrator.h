#pragma once
// The only way game code shows ads. ShowReward runs its callback once, on the first frame
// step after the reward of rewarded unit 0 was granted (inside the call in hide mode), and
// never when no ad was ready or the ad was closed before its reward. ShowInterstitial
// runs its callback once the interstitial is over, whether or not one was shown (inside
// the call when none can be). A new request of either kind cancels the one waiting.
// Its start step starts the interstitial interval and the banner, and reports ad views to
// analytics. Keep-first singleton that survives scene loads (creation step).
#include <functional>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace herd {

class IAdManager;

class RewardIntegrator : public Component {
public:
    static inline Ref<RewardIntegrator> Singleton;

    void Awake() override;
    void Start() override;

    void ShowReward(std::function<void()> onReceivedReward);
    void ShowInterstitial(std::function<void()> onEndInterstitial);

private:
    static IAdManager& AdManager();
    Routine _DoOnReceiveReward(std::function<void()> onReceivedReward);
    Routine _DoOnEndInterstitial(std::function<void()> onEndInterstitial);

    bool _receivedRWD = false;
    bool _receivedINT = false;
    bool _failed = false;
    RoutineHandle _subscriber;
};

}  // namespace herd
