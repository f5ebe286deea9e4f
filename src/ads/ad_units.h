#pragma once
// The advertisement unit ids of one platform, as the build settings give them.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"

namespace herd {

class AdUnits {
public:
    AdUnits() = default;
    // A missing rewarded list becomes an empty one.
    AdUnits(std::string interstitial, std::optional<std::vector<std::string>> rewards, std::string banner) :
        _interstitial(std::move(interstitial)),
        _rewards(rewards ? std::move(*rewards) : std::vector<std::string>{}),
        _banner(std::move(banner)) {}

    const std::string& Interstitial() const { return _interstitial; }
    // Index 0 is the one the game shows.
    const std::vector<std::string>& Rewards() const { return _rewards; }
    const std::string& Banner() const { return _banner; }

    bool HasInterstitial() const { return !_interstitial.empty(); }
    bool HasBanner() const { return !_banner.empty(); }
    bool HasRewared(int index) const {
        return index >= 0 && static_cast<size_t>(index) < _rewards.size() &&
               !_rewards[static_cast<size_t>(index)].empty();
    }
    // The id at `index`, or nothing.
    std::optional<std::string> Rewarded(int index) const {
        if (!HasRewared(index)) return std::nullopt;
        return _rewards[static_cast<size_t>(index)];
    }

private:
    HERD_FIELD_ACCESS(AdUnits);
    std::string _interstitial;
    std::vector<std::string> _rewards;
    std::string _banner;
};

HERD_RECORD(AdUnits) {
    r.Field("_interstitial", &AdUnits::_interstitial);
    r.Field("_rewards", &AdUnits::_rewards);
    r.Field("_banner", &AdUnits::_banner);
}

}  // namespace herd
