#pragma once
// The ad network that runs here. Initialisation and every load finish after a delay of
// game time in the current world; a load gets an ad with the fill rate and fails with
// kAdErrorNoFill otherwise; a show fails to display with the display-failure rate. A
// shown interstitial or rewarded ad is a full-screen overlay (AdOverlay) with a countdown:
// when it ends a rewarded ad grants its reward and the close button appears; closing is
// what hides the ad. Headless (closesItself) the ad closes when its countdown ends.
// The banner loads once created and is a strip at the bottom of the screen once shown.
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/core/handle.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network_settings.h"

namespace herd {

class AdOverlay;
class World;

enum class AdFormat { Interstitial, Rewarded, Banner };

class SimulatedAdNetwork final : public AdMediation {
public:
    // The reward every rewarded ad grants.
    static const AdReward kReward;

    explicit SimulatedAdNetwork(AdNetworkSettings settings = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void SetSdkKey(std::string_view key) override;
    void Initialize() override;
    void ShowMediationDebugger() override;
    void LoadInterstitial(const std::string& unit) override { Load(AdFormat::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const override { return IsReady(AdFormat::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit) override { Show(AdFormat::Interstitial, unit); }
    void LoadRewarded(const std::string& unit) override { Load(AdFormat::Rewarded, unit); }
    bool IsRewardedReady(const std::string& unit) const override { return IsReady(AdFormat::Rewarded, unit); }
    void ShowRewarded(const std::string& unit) override { Show(AdFormat::Rewarded, unit); }
    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
    void ShowBanner(const std::string& unit) override;

    const AdNetworkSettings& Settings() const { return settings_; }
    bool HasSdkKey() const { return !sdkKey_.empty(); }
    bool Initialized() const { return initialized_; }
    bool DebuggerShown() const { return debuggerShown_; }
    // The full-screen ad on screen (its overlay in the world), if any.
    AdOverlay* ShownAd() const;
    // The banner strip on screen, if any.
    AdOverlay* ShownBanner() const;
    // Closes the full-screen ad as the player would, early or not.
    void CloseShownAd();
    // Loads started and shows asked, for tests that count requests.
    int LoadRequests(AdFormat format, const std::string& unit) const;

    // How long the banner waits after a failed load before it asks again (its own refresh).
    static constexpr float kBannerRetrySeconds = 10.0f;

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        int loads = 0;
    };
    struct Banner {
        bool loaded = false;
        bool shown = false;
        glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    };

    void Load(AdFormat format, const std::string& unit);
    bool IsReady(AdFormat format, const std::string& unit) const;
    void Show(AdFormat format, const std::string& unit);
    void LoadBanner(const std::string& unit);
    void CountdownEnded();
    void Closed();
    void UpdateBannerStrip();
    bool Roll(double share);
    // Runs `work` after `seconds` of game time in the current world, unless this network
    // is gone by then.
    void After(float seconds, std::function<void(SimulatedAdNetwork&)> work);
    std::map<std::string, Unit>& UnitsOf(AdFormat format) {
        return format == AdFormat::Interstitial ? interstitials_ : rewarded_;
    }
    const std::map<std::string, Unit>& UnitsOf(AdFormat format) const {
        return format == AdFormat::Interstitial ? interstitials_ : rewarded_;
    }

    AdNetworkSettings settings_;
    std::mt19937 random_;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool debuggerShown_ = false;
    std::map<std::string, Unit> interstitials_;
    std::map<std::string, Unit> rewarded_;
    std::map<std::string, Banner> banners_;
    // The full-screen ad being shown.
    AdFormat shownFormat_ = AdFormat::Interstitial;
    std::string shownUnit_;
    Ref<AdOverlay> shown_;
    Ref<AdOverlay> bannerStrip_;
    // Timers hold a weak copy: a network that is gone is not called back.
    std::shared_ptr<SimulatedAdNetwork*> self_;
};

}  // namespace herd
