#pragma once
// The ad manager's rules that do not depend on the ad network: which unit ids are in use,
// hide mode, when to load and when to reload after a failure (3 s of game time for a
// failed load, at once or on the next frame after a show ends), and when a show request
// falls back to the caller's alternative. MediationAdManager binds them to the SDK.
// One manager for the run: SingletonComponent<IAdManager>; its object survives scene loads
// (made so in its start step). Game code reaches it only through InterfaceAdapter and
// RewardIntegrator.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "ads/ad_units.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/services/ad_mediation.h"

namespace herd {

// The second argument of every ad event: nothing, an error code or a rewarded index, or
// the reward granted.
using AdEventArgs = std::variant<std::monostate, int, AdReward>;
// The first argument is always the unit id.
using AdEventListener = std::function<void(const std::string& unitId, const AdEventArgs& args)>;
using AdAction = std::function<void()>;

class IAdManager : public SingletonComponent<IAdManager> {
public:
    inline static const std::string kHideModeUnit = "hide mode";
    static constexpr float kLoadRetrySeconds = 3.0f;

    // Hide mode: nothing is initialised or shown; rewarded requests succeed at once.
    bool AdHideMode = false;

    void Start() override;

    // Either the SDK is asked to show the interstitial, or actionIfAdNotInited runs
    // inside the call; actionForDebug never runs.
    void ShowInterstitial(const AdAction& actionIfAdNotInited, const AdAction& actionForDebug);
    // In hide mode actionForDebug runs inside the call; otherwise the SDK is asked to show
    // rewarded unit `index`, or actionIfAdNotInited runs inside the call.
    void ShowReward(const AdAction& actionIfAdNotInited, const AdAction& actionForDebug, int index);
    // Shows the banner now and again after every banner load.
    void ShowBanner();

    bool HasInterstitial() const { return AndroidAdUnits().HasInterstitial(); }
    bool HasRewared(int index) const { return AndroidAdUnits().HasRewared(index); }
    bool HasBanner() const { return AndroidAdUnits().HasBanner(); }
    std::string InterstitialAdUnitId() const { return AdHideMode ? kHideModeUnit : AndroidAdUnits().Interstitial(); }
    std::vector<std::string> RewardedAdUnitIds() const {
        return AdHideMode ? std::vector<std::string>{kHideModeUnit} : AndroidAdUnits().Rewards();
    }
    std::string BannerAdUnitId() const { return AdHideMode ? kHideModeUnit : AndroidAdUnits().Banner(); }
    bool IsShowingVideoAd() const { return _IsShowingVideoAd; }

    virtual bool IsInterstitialReady() const = 0;
    virtual void AddOnInterstitialLoadedEventListener(AdEventListener listener) = 0;
    virtual void AddOnInterstitialFailedEventListener(AdEventListener listener) = 0;
    virtual void AddOnInterstitialFailedToDisplayEventListener(AdEventListener listener) = 0;
    virtual void AddOnInterstitialDismissedEventListener(AdEventListener listener) = 0;
    virtual bool IsRewardedAdReady(int index) const = 0;
    virtual void AddOnRewardedAdLoadedEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdFailedEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdFailedToDisplayEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdDisplayedEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdClickedEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdDismissedEventListener(AdEventListener listener, int index) = 0;
    virtual void AddOnRewardedAdReceivedRewardEventListener(AdEventListener listener, int index) = 0;
    virtual void OnBannerAdLoadedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnBannerAdFailedToLoadEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnBannerAdOpenedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnBannerAdClosedEvent(const std::string&, const AdEventArgs&) {}
    virtual void AddOnBannerAdLoadedEventListener(AdEventListener listener) = 0;
    virtual void AddOnBannerAdFailedToLoadEventListener(AdEventListener listener) = 0;
    virtual void AddOnBannerAdOpenedEventListener(AdEventListener listener) = 0;
    virtual void AddOnBannerAdClosedEventListener(AdEventListener listener) = 0;

protected:
    virtual const AdUnits& AndroidAdUnits() const = 0;
    virtual const AdUnits& IOSAdUnits() const = 0;
    virtual void Initialize() = 0;
    virtual void _ShowInterstitial() = 0;
    virtual void _InitializeInterstitialAds() = 0;
    virtual void _LoadInterstitial() = 0;
    virtual void OnInterstitialLoadedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnInterstitialFailedEvent(const std::string& unitId, const AdEventArgs& args);
    virtual void OnInterstitialFailedToDisplayEvent(const std::string& unitId, const AdEventArgs& args);
    virtual void OnInterstitialDismissedEvent(const std::string& unitId, const AdEventArgs& args);
    virtual void _InitializeRewardedAds() = 0;
    virtual void _LoadRewardedAd(int index) = 0;
    virtual void _LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(int index) = 0;
    virtual void OnRewardedAdLoadedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnRewardedAdFailedEvent(const std::string& adUnitId, const AdEventArgs& args);
    virtual void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdEventArgs& args);
    virtual void OnRewardedAdDisplayedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnRewardedAdClickedEvent(const std::string&, const AdEventArgs&) {}
    virtual void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdEventArgs& args);
    virtual void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdEventArgs& args);
    virtual void ShowBannerAd() = 0;
    virtual void _InitializeBannerAds() = 0;

    // What the SDK-initialised handler runs, each only for a configured format.
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    // Also the target of the retry after a failed load.
    void LoadInterstitial();
    void LoadRewardedAd();
    Routine LoadRewardedAdEnum(std::string adUnitId, float delay);

    bool _IsShowingVideoAd = false;
};

}  // namespace herd
