/*
 * Hands ad requests to the ad manager one at a time and turns its events into flags that a waiting
 * routine polls once a frame. A request restarts the shared _subscriber with a routine that clears
 * its flag, asks for the ad and runs the caller's callback once the flag is set. The start step
 * subscribes to the manager's events as well, so a wait can also end through those listeners.
 */
#include "ads/reward_integrator.h"

#include "ads/interface_adapter.h"
#include "ads/interstitial_timer.h"
#include "foundation/singleton.h"
#include "services/event_sender.h"

namespace herd {

HERD_COMPONENT(RewardIntegrator) {}

void RewardIntegrator::Awake() { RegisterKeepFirst(*this, Singleton, true); }

IAdManager& RewardIntegrator::AdManager() { return *InterfaceAdapter::Singleton->AdManager(); }

void RewardIntegrator::Start() {
    if (Singleton.Get() != this) return;  // a duplicate on its way out
    InterstitialTimer::Instance()->StartTimer();
    IAdManager& manager = AdManager();
    manager.ShowBanner();
    // The integrator lives for the run, but the handle keeps a late event harmless.
    const Ref<RewardIntegrator> self(*this);
    manager.AddOnRewardedAdReceivedRewardEventListener(
        [self](const std::string&, const AdEventArgs&) {
            if (RewardIntegrator* integrator = self.Get()) integrator->_receivedRWD = true;
            EventSender::Singleton->PostRewardAdShown();
        },
        0);
    manager.AddOnInterstitialDismissedEventListener([self](const std::string&, const AdEventArgs&) {
        if (RewardIntegrator* integrator = self.Get()) integrator->_receivedINT = true;
        EventSender::Singleton->PostInterstitialAdShown();
    });
    // Either failure ends the wait just as a dismissal does, but sends no view to analytics.
    auto ended = [self](const std::string&, const AdEventArgs&) {
        if (RewardIntegrator* integrator = self.Get()) integrator->_receivedINT = true;
    };
    manager.AddOnInterstitialFailedEventListener(ended);
    manager.AddOnInterstitialFailedToDisplayEventListener(ended);
}

void RewardIntegrator::ShowReward(std::function<void()> onReceivedReward) {
    RestartCoroutine(_subscriber, _DoOnReceiveReward(std::move(onReceivedReward)));
}

void RewardIntegrator::ShowInterstitial(std::function<void()> onEndInterstitial) {
    RestartCoroutine(_subscriber, _DoOnEndInterstitial(std::move(onEndInterstitial)));
}

Routine RewardIntegrator::_DoOnReceiveReward(std::function<void()> onReceivedReward) {
    // Reset before the request, since its callbacks can run inside the call and an earlier event
    // can have left the flag set.
    _receivedRWD = false;
    _failed = false;
    AdManager().ShowReward(
        [this] {
            // Marks the failure and ends the wait: the loop below leaves, and the callback is
            // skipped.
            _failed = true;
            _receivedRWD = true;
        },
        [this] { _receivedRWD = true; }, 0);
    while (!_receivedRWD) co_await NextFrame{};
    if (!_failed && onReceivedReward) onReceivedReward();
}

Routine RewardIntegrator::_DoOnEndInterstitial(std::function<void()> onEndInterstitial) {
    _receivedINT = false;
    AdManager().ShowInterstitial([this] { _receivedINT = true; }, [this] { _receivedINT = true; });
    while (!_receivedINT) co_await NextFrame{};
    if (onEndInterstitial) onEndInterstitial();
}

}  // namespace herd
