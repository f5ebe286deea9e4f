#pragma once
// The ad-mediation SDK as the game reaches it: initialisation, then interstitial,
// rewarded and banner units by id. Every event is delivered on the main thread, from the
// frame (never from inside the call that caused it), to every handler added.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/event.h"

namespace herd {

// What a rewarded ad grants.
struct AdReward {
    std::string label;
    int amount = 0;
    bool operator==(const AdReward&) const = default;
};

// Error codes the events carry.
inline constexpr int kAdErrorNoFill = 204;          // the network had no ad for the unit
inline constexpr int kAdErrorNotReady = -24;        // show asked before a load completed
inline constexpr int kAdErrorDisplayFailed = -23;   // the ad could not be put on screen
inline constexpr int kAdErrorAlreadyShowing = -25;  // another full-screen ad is on screen

enum class BannerPosition { BottomCenter };

class AdMediation {
public:
    virtual ~AdMediation() = default;

    Event<> OnSdkInitialized;
    Event<const std::string&> OnInterstitialLoaded;
    Event<const std::string&, int> OnInterstitialLoadFailed;
    Event<const std::string&, int> OnInterstitialDisplayFailed;
    Event<const std::string&> OnInterstitialHidden;
    Event<const std::string&> OnRewardedLoaded;
    Event<const std::string&, int> OnRewardedLoadFailed;
    Event<const std::string&, int> OnRewardedDisplayFailed;
    Event<const std::string&> OnRewardedDisplayed;
    Event<const std::string&> OnRewardedClicked;
    Event<const std::string&> OnRewardedHidden;
    Event<const std::string&, const AdReward&> OnRewardedReceivedReward;
    Event<const std::string&> OnBannerLoaded;

    // Before Initialize. The key is a secret: implementations never write it anywhere.
    virtual void SetSdkKey(std::string_view key) = 0;
    // Completion arrives as OnSdkInitialized.
    virtual void Initialize() = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;

    virtual void LoadRewarded(const std::string& unit) = 0;
    virtual bool IsRewardedReady(const std::string& unit) const = 0;
    virtual void ShowRewarded(const std::string& unit) = 0;

    // The banner exists once created and is on screen once shown and loaded.
    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;

    // The installed implementation, else the process-wide simulated network. Main thread only.
    static AdMediation& Current();
    // nullptr goes back to the simulated network. The caller keeps ownership.
    static void SetCurrent(AdMediation* mediation);
};

}  // namespace herd
