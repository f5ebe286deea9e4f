#pragma once
// The game's analytics: one set of events when a level is cleared, one when an
// interstitial was watched to its end, one when a rewarded ad paid its reward, each to the
// event and the progression analytics SDKs. The ad counters live in the settings store,
// so they count over the whole install.
// Keep-first singleton that lives with its scene.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace herd {

class EventSender : public Component {
public:
    static inline Ref<EventSender> Singleton;

    static constexpr std::string_view INST_COUNT = "INST_COUNT";
    static constexpr std::string_view RWD_COUNT = "RWD_COUNT";

    // `level` is the number of the level just cleared (1-based).
    void PostLevelUp(int level);
    // An interstitial was hidden after being shown.
    void PostInterstitialAdShown();
    // Rewarded unit 0 granted its reward.
    void PostRewardAdShown();

    void Awake() override;
    void Start() override;

private:
    // Counts one more under `key` and posts "<prefix><three-digit count>" / `progression`,
    // `event` with "count", and `event` + "_" + count.
    static void PostAdShown(std::string_view key, std::string_view prefix, std::string_view progression,
                            std::string_view event);
};

// The decimal number with leading zeros to at least three digits: 5 -> "005", 1234 -> "1234".
std::string ThreeDigits(int number);

}  // namespace herd
