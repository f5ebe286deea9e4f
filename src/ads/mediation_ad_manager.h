#pragma once
// The ad manager bound to the ad-mediation SDK (AdMediation::Current()). The unit ids and
// the SDK key are build settings: read from `_buildSettings` (a JSON file under the data
// folder, see ad_build_settings.h) when it is set, else the scene's unit ids are used.
// The Android ids are used on every platform.
#include <string>

#include "ads/ad_manager.h"
#include "platform/core/component_registry.h"

namespace herd {

class MediationAdManager : public IAdManager {
public:
    AdUnits androidAdUnits;
    AdUnits iOSAdUnits;

    bool IsInterstitialReady() const override;
    void AddOnInterstitialLoadedEventListener(AdEventListener listener) override;
    void AddOnInterstitialFailedEventListener(AdEventListener listener) override;
    void AddOnInterstitialFailedToDisplayEventListener(AdEventListener listener) override;
    void AddOnInterstitialDismissedEventListener(AdEventListener listener) override;
    bool IsRewardedAdReady(int index) const override;
    void AddOnRewardedAdLoadedEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdFailedEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdFailedToDisplayEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdDisplayedEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdClickedEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdDismissedEventListener(AdEventListener listener, int index) override;
    void AddOnRewardedAdReceivedRewardEventListener(AdEventListener listener, int index) override;
    void AddOnBannerAdLoadedEventListener(AdEventListener listener) override;
    void AddOnBannerAdFailedToLoadEventListener(AdEventListener) override {}
    void AddOnBannerAdOpenedEventListener(AdEventListener) override {}
    void AddOnBannerAdClosedEventListener(AdEventListener) override {}

    // For tests and builds that set the key some other way than the file.
    void SetSdkKey(std::string key) { _sdkKey = std::move(key); }

protected:
    const AdUnits& AndroidAdUnits() const override { return androidAdUnits; }
    const AdUnits& IOSAdUnits() const override { return iOSAdUnits; }
    void Initialize() override;
    void _ShowInterstitial() override;
    void _InitializeInterstitialAds() override;
    void _LoadInterstitial() override;
    void _InitializeRewardedAds() override;
    void _LoadRewardedAd(int index) override;
    void _LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(int index) override;
    void ShowBannerAd() override;
    void _InitializeBannerAds() override;

private:
    HERD_FIELD_ACCESS(MediationAdManager);
    void OnSdkInitialized();
    // The position of `unit` among the rewarded ids in use, or -1.
    int RewardedIndexOf(const std::string& unit) const;
    // Calls `listener(unit, index)` for events of the unit at `index` only.
    std::function<void(const std::string&)> ForRewardedIndex(AdEventListener listener, int index) const;
    std::function<void(const std::string&, int)> ForRewardedIndexWithCode(AdEventListener listener, int index) const;
    bool _isShownMediationDebugger = false;
    std::string _buildSettings;
    std::string _sdkKey;
};

}  // namespace herd
