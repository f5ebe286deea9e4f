/*
 * Connects the ad manager's rules to the mediation SDK. Initialize settles the key and unit ids
 * and starts the SDK; its initialised event leads to OnSdkInitialized, which sets up the formats.
 * From then on SDK events reach the On...Event handlers through WhileAlive, and those handlers
 * call back into the load methods here. Listeners added from outside are attached to the same SDK
 * events, the rewarded ones filtered by unit index.
 */
#include "ads/mediation_ad_manager.h"

#include <algorithm>
#include <filesystem>

#include "ads/ad_build_settings.h"
#include "platform/core/resources.h"

namespace herd {

// AdHideMode is inherited from IAdManager but registered here with the rest. _sdkKey is not
// registered; it comes from the settings file or SetSdkKey.
HERD_COMPONENT(MediationAdManager) {
    r.Field("AdHideMode", &MediationAdManager::AdHideMode);
    r.Field("androidAdUnits", &MediationAdManager::androidAdUnits);
    r.Field("iOSAdUnits", &MediationAdManager::iOSAdUnits);
    r.Field("_isShownMediationDebugger", &MediationAdManager::_isShownMediationDebugger);
    r.Field("_buildSettings", &MediationAdManager::_buildSettings);
}

namespace {

AdMediation& Sdk() { return AdMediation::Current(); }

// Wraps a call on the manager so that an SDK event after the manager is gone does nothing.
template <class F>
auto WhileAlive(MediationAdManager& manager, F call) {
    // The generic argument list lets one wrapper serve events with no arguments, a unit id, or a
    // unit id with an error code or reward.
    return [self = Ref<MediationAdManager>(manager), call](const auto&... args) {
        if (MediationAdManager* m = self.Get()) call(*m, args...);
    };
}

}  // namespace

void MediationAdManager::Initialize() {
    if (!_buildSettings.empty()) {
        const std::string path = (std::filesystem::path(Resources::Global().RootDirectory()) / _buildSettings).string();
        // A successful read replaces the key and both unit sets together, so entries absent from
        // the file become empty even where the scene or SetSdkKey had given a value.
        if (auto settings = ReadAdBuildSettings(path)) {
            _sdkKey = settings->sdkKey;
            androidAdUnits = settings->android;
            iOSAdUnits = settings->ios;
        }
    }
    // The handler and the key are both in place before Initialize, so the initialised event cannot
    // arrive unheard.
    Sdk().OnSdkInitialized.Add(WhileAlive(*this, [](MediationAdManager& m) { m.OnSdkInitialized(); }));
    Sdk().SetSdkKey(_sdkKey);
    Sdk().Initialize();
}

void MediationAdManager::OnSdkInitialized() {
    // The debugger takes the place of ads: with this flag set, no format is initialised, whatever
    // the hide mode.
    if (_isShownMediationDebugger) {
        Sdk().ShowMediationDebugger();
        return;
    }
    // The SDK is already running at this point; hide mode stops before any format registers
    // handlers or requests a load.
    if (AdHideMode) return;
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

bool MediationAdManager::IsInterstitialReady() const { return Sdk().IsInterstitialReady(InterstitialAdUnitId()); }

void MediationAdManager::_ShowInterstitial() { Sdk().ShowInterstitial(InterstitialAdUnitId()); }

void MediationAdManager::_LoadInterstitial() { Sdk().LoadInterstitial(InterstitialAdUnitId()); }

// Routes SDK events to the virtual handlers, where the base class reloads: after the retry delay
// for a failed load, at once after a failed display or a closed ad. The `{}` becomes the empty
// alternative of AdEventArgs, while an error code becomes its int.
void MediationAdManager::_InitializeInterstitialAds() {
    Sdk().OnInterstitialLoaded.Add(WhileAlive(
        *this, [](MediationAdManager& m, const std::string& unit) { m.OnInterstitialLoadedEvent(unit, {}); }));
    Sdk().OnInterstitialLoadFailed.Add(WhileAlive(*this, [](MediationAdManager& m, const std::string& unit, int code) {
        m.OnInterstitialFailedEvent(unit, code);
    }));
    Sdk().OnInterstitialDisplayFailed.Add(
        WhileAlive(*this, [](MediationAdManager& m, const std::string& unit, int code) {
            m.OnInterstitialFailedToDisplayEvent(unit, code);
        }));
    Sdk().OnInterstitialHidden.Add(WhileAlive(
        *this, [](MediationAdManager& m, const std::string& unit) { m.OnInterstitialDismissedEvent(unit, {}); }));
}

// Outside listeners are called without a liveness check on the manager and without a filter on the
// unit, so a listener must guard whatever it captures. The same holds for the other interstitial
// listeners and the banner one.
void MediationAdManager::AddOnInterstitialLoadedEventListener(AdEventListener listener) {
    Sdk().OnInterstitialLoaded.Add([listener](const std::string& unit) { listener(unit, {}); });
}

void MediationAdManager::AddOnInterstitialFailedEventListener(AdEventListener listener) {
    Sdk().OnInterstitialLoadFailed.Add([listener](const std::string& unit, int code) { listener(unit, code); });
}

void MediationAdManager::AddOnInterstitialFailedToDisplayEventListener(AdEventListener listener) {
    Sdk().OnInterstitialDisplayFailed.Add([listener](const std::string& unit, int code) { listener(unit, code); });
}

void MediationAdManager::AddOnInterstitialDismissedEventListener(AdEventListener listener) {
    Sdk().OnInterstitialHidden.Add([listener](const std::string& unit) { listener(unit, {}); });
}

// One registration covers all rewarded units. The unit id passed along tells them apart, so a
// failure reloads just the unit concerned.
void MediationAdManager::_InitializeRewardedAds() {
    AdMediation& sdk = Sdk();
    sdk.OnRewardedLoaded.Add(
        WhileAlive(*this, [](MediationAdManager& m, const std::string& unit) { m.OnRewardedAdLoadedEvent(unit, {}); }));
    sdk.OnRewardedLoadFailed.Add(WhileAlive(*this, [](MediationAdManager& m, const std::string& unit, int code) {
        m.OnRewardedAdFailedEvent(unit, code);
    }));
    sdk.OnRewardedDisplayFailed.Add(WhileAlive(*this, [](MediationAdManager& m, const std::string& unit, int code) {
        m.OnRewardedAdFailedToDisplayEvent(unit, code);
    }));
    sdk.OnRewardedDisplayed.Add(WhileAlive(
        *this, [](MediationAdManager& m, const std::string& unit) { m.OnRewardedAdDisplayedEvent(unit, {}); }));
    sdk.OnRewardedClicked.Add(WhileAlive(
        *this, [](MediationAdManager& m, const std::string& unit) { m.OnRewardedAdClickedEvent(unit, {}); }));
    sdk.OnRewardedHidden.Add(WhileAlive(
        *this, [](MediationAdManager& m, const std::string& unit) { m.OnRewardedAdDismissedEvent(unit, {}); }));
    sdk.OnRewardedReceivedReward.Add(
        WhileAlive(*this, [](MediationAdManager& m, const std::string& unit, const AdReward& reward) {
            m.OnRewardedAdReceivedRewardEvent(unit, reward);
        }));
}

// The index is not checked here: it must lie within RewardedAdUnitIds(), as LoadRewardedAd ensures
// by looping below the list's size.
void MediationAdManager::_LoadRewardedAd(int index) {
    Sdk().LoadRewarded(RewardedAdUnitIds()[static_cast<size_t>(index)]);
}

void MediationAdManager::_LoadRewardedAd(const std::string& adUnitId) { Sdk().LoadRewarded(adUnitId); }

bool MediationAdManager::IsRewardedAdReady(int index) const {
    // Hide mode reports ready for any index without asking the SDK, which lets code that waits for
    // a rewarded ad go on.
    if (AdHideMode) return true;
    const std::vector<std::string> ids = RewardedAdUnitIds();
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return false;
    return Sdk().IsRewardedReady(ids[static_cast<size_t>(index)]);
}

void MediationAdManager::ShowRewardedAd(int index) {
    const std::vector<std::string> ids = RewardedAdUnitIds();
    // An index outside the list asks the SDK for nothing and reports nothing; ShowReward avoids
    // this by checking IsRewardedAdReady first.
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return;
    Sdk().ShowRewarded(ids[static_cast<size_t>(index)]);
}

// With repeated ids the first position wins: in "a", "b", "a" the unit "a" gives 0.
int MediationAdManager::RewardedIndexOf(const std::string& unit) const {
    const std::vector<std::string> ids = RewardedAdUnitIds();
    const auto it = std::find(ids.begin(), ids.end(), unit);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

std::function<void(const std::string&)> MediationAdManager::ForRewardedIndex(AdEventListener listener,
                                                                             int index) const {
    // The unit is looked up when the event arrives, not when the listener is added, so the ids in
    // use at that moment decide. An unknown unit gives -1 and matches no valid index. Once the
    // manager is gone the listener stays silent.
    return [self = Ref<MediationAdManager>(*this), listener, index](const std::string& unit) {
        if (MediationAdManager* m = self.Get(); m && m->RewardedIndexOf(unit) == index) listener(unit, index);
    };
}

std::function<void(const std::string&, int)> MediationAdManager::ForRewardedIndexWithCode(AdEventListener listener,
                                                                                          int index) const {
    // Reuses the index filter and drops the code: a failure with code 5 for the unit at index 1
    // reaches the listener as (unit, 1).
    auto forIndex = ForRewardedIndex(std::move(listener), index);
    // The failures pass the index, not the error code.
    return [forIndex](const std::string& unit, int) { forIndex(unit); };
}

void MediationAdManager::AddOnRewardedAdLoadedEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedLoaded.Add(ForRewardedIndex(std::move(listener), index));
}

void MediationAdManager::AddOnRewardedAdFailedEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedLoadFailed.Add(ForRewardedIndexWithCode(std::move(listener), index));
}

void MediationAdManager::AddOnRewardedAdFailedToDisplayEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedDisplayFailed.Add(ForRewardedIndexWithCode(std::move(listener), index));
}

void MediationAdManager::AddOnRewardedAdDisplayedEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedDisplayed.Add(ForRewardedIndex(std::move(listener), index));
}

void MediationAdManager::AddOnRewardedAdClickedEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedClicked.Add(ForRewardedIndex(std::move(listener), index));
}

void MediationAdManager::AddOnRewardedAdDismissedEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedHidden.Add(ForRewardedIndex(std::move(listener), index));
}

// Written out instead of using ForRewardedIndex because this event carries a reward, which the
// listener receives in place of the index. The filter is the same.
void MediationAdManager::AddOnRewardedAdReceivedRewardEventListener(AdEventListener listener, int index) {
    Sdk().OnRewardedReceivedReward.Add(
        [self = Ref<MediationAdManager>(*this), listener, index](const std::string& unit, const AdReward& reward) {
            if (MediationAdManager* m = self.Get(); m && m->RewardedIndexOf(unit) == index) listener(unit, reward);
        });
}

void MediationAdManager::AddOnBannerAdLoadedEventListener(AdEventListener listener) {
    Sdk().OnBannerLoaded.Add([listener](const std::string& unit) { listener(unit, {}); });
}

void MediationAdManager::_InitializeBannerAds() {
    // The banner is only created here; showing it is left to ShowBannerAd. Creation comes first
    // because the colour call refers to the banner by its id.
    Sdk().CreateBanner(BannerAdUnitId(), BannerPosition::BottomCenter);
    Sdk().SetBannerBackgroundColor(BannerAdUnitId(), {0.0f, 0.0f, 0.0f, 1.0f});
}

void MediationAdManager::ShowBannerAd() {
    // Checked here as well because the load listener added by ShowBanner calls this method
    // directly.
    if (HasBanner()) Sdk().ShowBanner(BannerAdUnitId());
}

}  // namespace herd
