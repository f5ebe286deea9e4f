/*
 * Chooses the haptic implementation the game talks to and supplies the desktop fallback, which
 * records each impact and logs it by name.
 */
#include "platform/services/haptics.h"

#include <string>

#include "platform/core/log.h"

namespace herd {
namespace {
HapticFeedback* installed = nullptr;
}  // namespace

const char* HapticImpactName(HapticImpact impact) {
    switch (impact) {
        case HapticImpact::Light: return "light";
        case HapticImpact::Medium: return "medium";
        case HapticImpact::Heavy: return "heavy";
    }
    return "unknown";
}

HapticFeedback& HapticFeedback::Current() { return installed ? *installed : DesktopHapticFeedback::Default(); }

void HapticFeedback::SetCurrent(HapticFeedback* haptics) { installed = haptics; }

void DesktopHapticFeedback::Impact(HapticImpact strength) {
    // The oldest entry leaves before the new one goes in, so the 257th impact pushes out the first
    // and the record stays at 256.
    if (impacts_.size() >= kKeptImpacts) impacts_.erase(impacts_.begin());
    impacts_.push_back(strength);
    Log::Info(std::string("Haptic impact: ") + HapticImpactName(strength));
}

DesktopHapticFeedback& DesktopHapticFeedback::Default() {
    static DesktopHapticFeedback instance;
    return instance;
}

}  // namespace herd
