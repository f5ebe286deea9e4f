/*
 * Plays the part of an ad SDK inside the game world: seeded random rolls decide loads and shows,
 * and timers and overlay callbacks deliver the results. For a full-screen ad, Load takes a unit
 * from Idle through Loading to Ready, Show uses it up and opens an overlay, and that overlay's
 * callbacks lead to CountdownEnded and CloseShownAd, which raise the reward and hidden events.
 * Banners keep their own state and reach the screen through UpdateBannerStrip. Timers and overlay
 * callbacks hold a weak copy of self_, so they may outlive the network.
 */
#include "platform/services/simulated_ad_network.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/ad_overlay.h"

namespace herd {
namespace {
AdMediation* installed = nullptr;

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "unknown";
}
}  // namespace

// The fallback is built on the first call and lasts until the process ends, so callers get a
// network even when none is installed.
AdMediation& AdMediation::Current() {
    static SimulatedAdNetwork fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept: a network must be uninstalled with nullptr before it is destroyed, or
// Current() would return a dangling reference.
void AdMediation::SetCurrent(AdMediation* mediation) { installed = mediation; }

const AdReward SimulatedAdNetwork::kReward{"Reward", 1};

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings) :
    settings_(settings), random_(settings.seed), self_(std::make_shared<SimulatedAdNetwork*>(this)) {}

// The shared cell is nulled before the overlays close, because self_ itself still exists here and
// a weak copy could still be locked; the null makes such a callback do nothing.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    *self_ = nullptr;
    if (AdOverlay* overlay = shown_.Get()) overlay->Close();
    if (AdOverlay* strip = bannerStrip_.Get()) strip->Close();
}

void SimulatedAdNetwork::After(float seconds, std::function<void(SimulatedAdNetwork&)> work) {
    std::weak_ptr<SimulatedAdNetwork*> weak = self_;
    World::Current().AddTimer(seconds, 0.0f, [weak, work = std::move(work)](int64_t) {
        // Two checks are needed: lock() fails once self_ is destroyed, and the null pointer covers
        // the time while the destructor is running.
        if (auto self = weak.lock(); self && *self) work(**self);
    });
}

// The draw lies in [0, 1), so a share of 0 never passes, 1 always does and 0.25 passes about one
// time in four. Every call advances random_, so adding or reordering rolls changes the later
// outcomes for a given seed.
bool SimulatedAdNetwork::Roll(double share) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < share;
}

void SimulatedAdNetwork::SetSdkKey(std::string_view key) { sdkKey_ = std::string(key); }

void SimulatedAdNetwork::Initialize() {
    // initializing_ is never reset, so one object starts at most once.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    Log::Info(DescribeAdNetworkSettings(settings_));
    if (!HasSdkKey()) Log::Warning("simulated ad network: initialising without an SDK key");
    // With off set the start stays pending: initialized_ remains false and OnSdkInitialized is not
    // raised.
    if (settings_.off) return;
    After(settings_.initSeconds, [](SimulatedAdNetwork& self) {
        self.initialized_ = true;
        self.OnSdkInitialized.Raise();
    });
}

void SimulatedAdNetwork::ShowMediationDebugger() {
    debuggerShown_ = true;
    Log::Info("simulated ad network: the mediation debugger lists no networks here");
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unit) {
    Unit& u = UnitsOf(format)[unit];
    if (u.state != UnitState::Idle) return;  // one load at a time; a loaded ad waits to be shown
    u.state = UnitState::Loading;
    ++u.loads;
    After(settings_.loadSeconds, [format, unit](SimulatedAdNetwork& self) {
        Unit& loading = self.UnitsOf(format)[unit];
        const bool filled = self.Roll(self.settings_.fillRate);
        // The state is settled before the event goes out, so a handler can already show a filled
        // ad, or call Load again after a failure, since the unit is back to Idle.
        loading.state = filled ? UnitState::Ready : UnitState::Idle;
        if (format == AdFormat::Interstitial) {
            if (filled) self.OnInterstitialLoaded.Raise(unit);
            else self.OnInterstitialLoadFailed.Raise(unit, kAdErrorNoFill);
        } else {
            if (filled) self.OnRewardedLoaded.Raise(unit);
            else self.OnRewardedLoadFailed.Raise(unit, kAdErrorNoFill);
        }
    });
}

// Looks up with find rather than operator[], so asking about an unknown unit answers false without
// adding an entry.
bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& unit) const {
    const auto& units = UnitsOf(format);
    const auto it = units.find(unit);
    return it != units.end() && it->second.state == UnitState::Ready;
}

// Counts the loads that really started: a Load call turned away because the unit was Loading or
// Ready is not included.
int SimulatedAdNetwork::LoadRequests(AdFormat format, const std::string& unit) const {
    const auto& units = UnitsOf(format);
    const auto it = units.find(unit);
    return it == units.end() ? 0 : it->second.loads;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& unit) {
    int error = 0;
    // The order matters: an ad on screen is reported before a missing load, and the display roll
    // is made only for a show that could otherwise succeed, so refused shows use up no random
    // number.
    if (shown_) error = kAdErrorAlreadyShowing;
    else if (!IsReady(format, unit)) error = kAdErrorNotReady;
    else if (Roll(settings_.displayFailRate)) error = kAdErrorDisplayFailed;
    if (error == 0) {
        UnitsOf(format)[unit].state = UnitState::Idle;  // a shown ad is used up
        shownFormat_ = format;
        shownUnit_ = unit;
        AdOverlay& overlay = AdOverlay::Open(
            World::Current(), format == AdFormat::Rewarded ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial,
            settings_.adSeconds);
        shown_ = Ref<AdOverlay>(overlay);
        std::weak_ptr<SimulatedAdNetwork*> weak = self_;
        // Turns a member function into an overlay callback that first checks that the network
        // still exists.
        auto call = [weak](void (SimulatedAdNetwork::*method)()) {
            return [weak, method] {
                if (auto self = weak.lock(); self && *self) ((**self).*method)();
            };
        };
        overlay.onCountdownEnd = call(&SimulatedAdNetwork::CountdownEnded);
        overlay.onClose = call(&SimulatedAdNetwork::CloseShownAd);
        overlay.onClick = [weak, format, unit] {
            if (auto self = weak.lock(); self && *self && format == AdFormat::Rewarded)
                (**self).OnRewardedClicked.Raise(unit);
        };
        Log::Info(std::string("simulated ad network: showing the ") + FormatName(format) + " ad");
    } else {
        // A failed ad is used up as a shown one is; one asked for too early stays as it was.
        if (error == kAdErrorDisplayFailed) UnitsOf(format)[unit].state = UnitState::Idle;
        Log::Warning(std::string("simulated ad network: the ") + FormatName(format) + " ad failed to display (error " +
                     std::to_string(error) + ")");
    }
    // Delivered from the frame, as a real SDK calls back later.
    After(0.0f, [format, unit, error](SimulatedAdNetwork& self) {
        // A successful interstitial raises nothing here; its only later event is
        // OnInterstitialHidden. Unit and error are captured by value, since the ad may be closed
        // and shownUnit_ cleared before this runs.
        if (format == AdFormat::Interstitial) {
            if (error != 0) self.OnInterstitialDisplayFailed.Raise(unit, error);
        } else if (error != 0) {
            self.OnRewardedDisplayFailed.Raise(unit, error);
        } else {
            self.OnRewardedDisplayed.Raise(unit);
        }
    });
}

AdOverlay* SimulatedAdNetwork::ShownAd() const { return shown_.Get(); }
AdOverlay* SimulatedAdNetwork::ShownBanner() const { return bannerStrip_.Get(); }

// The reward goes out before the ad closes, so listeners get it ahead of OnRewardedHidden.
// CloseShownAd on its own grants nothing, which is why an early close earns no reward.
void SimulatedAdNetwork::CountdownEnded() {
    if (shownFormat_ == AdFormat::Rewarded) OnRewardedReceivedReward.Raise(shownUnit_, kReward);
    if (settings_.closesItself) CloseShownAd();
}

void SimulatedAdNetwork::CloseShownAd() {
    AdOverlay* overlay = shown_.Get();
    // With no ad on screen this does nothing, so a repeated close raises no second hidden event.
    if (!overlay) return;
    overlay->Close();
    shown_ = nullptr;
    // The unit is copied and the shown state cleared before the event, so a handler may show
    // another ad at once without changing the name being reported.
    const std::string unit = shownUnit_;
    shownUnit_.clear();
    if (shownFormat_ == AdFormat::Rewarded) OnRewardedHidden.Raise(unit);
    else OnInterstitialHidden.Raise(unit);
}

void SimulatedAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
    // A second create for the same unit is ignored; it would otherwise start a second chain of
    // loads.
    if (banners_.count(unit)) return;
    banners_[unit];
    LoadBanner(unit);
}

void SimulatedAdNetwork::LoadBanner(const std::string& unit) {
    After(settings_.loadSeconds, [unit](SimulatedAdNetwork& self) {
        if (!self.Roll(self.settings_.fillRate)) {
            // A failed load raises no event and tries again after the retry delay, for as long as
            // the rolls fail.
            self.After(kBannerRetrySeconds, [unit](SimulatedAdNetwork& again) { again.LoadBanner(unit); });
            return;
        }
        self.banners_[unit].loaded = true;
        self.UpdateBannerStrip();
        self.OnBannerLoaded.Raise(unit);
    });
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
    if (auto it = banners_.find(unit); it != banners_.end()) it->second.background = color;
}

void SimulatedAdNetwork::ShowBanner(const std::string& unit) {
    const auto it = banners_.find(unit);
    if (it == banners_.end()) {
        Log::Info("simulated ad network: no banner was created for the unit shown; nothing to show");
        return;
    }
    it->second.shown = true;
    UpdateBannerStrip();
}

// Called both when a banner loads and when it is shown, so the two may happen in either order. One
// strip exists at a time: the first unit in key order that is both loaded and shown gets it, with
// the background colour set by then.
void SimulatedAdNetwork::UpdateBannerStrip() {
    if (bannerStrip_) return;
    for (const auto& [unit, banner] : banners_) {
        if (!banner.loaded || !banner.shown) continue;
        AdOverlay& strip = AdOverlay::Open(World::Current(), AdOverlay::Kind::Banner, 0.0f, banner.background);
        std::weak_ptr<SimulatedAdNetwork*> weak = self_;
        strip.onClick = [weak] {
            if (auto self = weak.lock(); self && *self) Log::Info("simulated ad network: banner clicked");
        };
        bannerStrip_ = Ref<AdOverlay>(strip);
        return;
    }
}

}  // namespace herd
