/*
 * Decides when ads are loaded, shown and reloaded, and leaves the network calls to the derived
 * class's virtual methods. Start runs Initialize; the Initialize...Ads steps then set up each
 * configured format, and for interstitial and rewarded ads request the first load. The failure and
 * dismissal handlers request the next load, which keeps the cycle going. _IsShowingVideoAd is
 * raised just before a show request and lowered by the handlers that end it.
 */
#include "ads/ad_manager.h"

#include "platform/core/log.h"

namespace herd {

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

void IAdManager::Start() {
    if (Instance() != this) return;  // a duplicate on its way out
    Initialize();
    GetWorld().DontDestroyOnLoad(GetGameObject());
    Log::Info("Start IAdManager");
}

void IAdManager::InitializeInterstitialAds() {
    if (!HasInterstitial()) return;
    // Setup comes before the first load so that the handlers it registers are in place for that
    // load's result.
    _InitializeInterstitialAds();
    LoadInterstitial();
}

void IAdManager::LoadInterstitial() {
    if (HasInterstitial()) _LoadInterstitial();
}

void IAdManager::InitializeRewardedAds() {
    if (RewardedAdUnitIds().empty()) return;
    _InitializeRewardedAds();
    LoadRewardedAd();
}

void IAdManager::LoadRewardedAd() {
    const int count = static_cast<int>(RewardedAdUnitIds().size());
    for (int index = 0; index < count; ++index) {
        // Blank ids are skipped but keep their position: with "a", "", "b" the indices 0 and 2 are
        // loaded.
        if (HasRewared(index)) _LoadRewardedAd(index);
    }
}

void IAdManager::InitializeBannerAds() {
    if (!HasBanner()) return;
    _InitializeBannerAds();
    Log::Info("InitializeBannerAds");
}

void IAdManager::ShowInterstitial(const AdAction& actionIfAdNotInited, const AdAction&) {
    const bool has = HasInterstitial();
    const bool ready = IsInterstitialReady();
    Log::Info(std::string("ShowInterstitial: ") + BoolText(has) + ", " + BoolText(ready));
    if (has && ready) {
        // Raised before the call, so a display failure reported from inside it can still lower the
        // flag.
        _IsShowingVideoAd = true;
        _ShowInterstitial();
        return;
    }
    if (actionIfAdNotInited) actionIfAdNotInited();
}

void IAdManager::ShowReward(const AdAction& actionIfAdNotInited, const AdAction& actionForDebug, int index) {
    // Hide mode is settled before readiness is asked, and leaves the showing flag alone.
    if (AdHideMode) {
        if (actionForDebug) actionForDebug();
        return;
    }
    if (IsRewardedAdReady(index)) {
        _IsShowingVideoAd = true;
        ShowRewardedAd(index);
        return;
    }
    if (actionIfAdNotInited) actionIfAdNotInited();
}

void IAdManager::ShowBanner() {
    Log::Info("ShowBanner");
    if (!HasBanner()) return;
    ShowBannerAd();
    // The listener holds a Ref rather than `this`, since it can outlive the manager.
    AddOnBannerAdLoadedEventListener([self = Ref<IAdManager>(*this)](const std::string&, const AdEventArgs&) {
        if (IAdManager* manager = self.Get()) manager->ShowBannerAd();
    });
}

void IAdManager::OnInterstitialFailedEvent(const std::string&, const AdEventArgs&) {
    // The delay is the same after every failure and there is no limit on retries.
    Invoke(&IAdManager::LoadInterstitial, kLoadRetrySeconds);
}

void IAdManager::OnInterstitialFailedToDisplayEvent(const std::string&, const AdEventArgs&) {
    _IsShowingVideoAd = false;
    if (HasInterstitial()) _LoadInterstitial();
}

void IAdManager::OnInterstitialDismissedEvent(const std::string& unitId, const AdEventArgs& args) {
    OnInterstitialFailedToDisplayEvent(unitId, args);
}

void IAdManager::OnRewardedAdFailedEvent(const std::string& adUnitId, const AdEventArgs&) {
    StartCoroutine(LoadRewardedAdEnum(adUnitId, kLoadRetrySeconds));
}

void IAdManager::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdEventArgs&) {
    _IsShowingVideoAd = false;
    StartCoroutine(LoadRewardedAdEnum(adUnitId, 0.0f));
}

void IAdManager::OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdEventArgs& args) {
    OnRewardedAdFailedToDisplayEvent(adUnitId, args);
}

// No reload here; the dismissal handler requests it.
void IAdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdEventArgs&) { _IsShowingVideoAd = false; }

// The id is taken by value because the coroutine uses it after the wait, when the event's own
// string may be gone.
Routine IAdManager::LoadRewardedAdEnum(std::string adUnitId, float delay) {
    co_await WaitForSeconds(delay);
    _LoadRewardedAd(adUnitId);
}

}  // namespace herd
