#pragma once
// Short vibrations on the device. On the desktop there is nothing to shake: impacts are
// recorded (tests read the record) and logged.
#include <cstddef>
#include <vector>

namespace herd {

enum class HapticImpact { Light, Medium, Heavy };

const char* HapticImpactName(HapticImpact impact);

class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    virtual void Impact(HapticImpact strength) = 0;

    // The installed implementation, else the desktop one. Main thread only.
    static HapticFeedback& Current();
    // nullptr goes back to the desktop one. The caller keeps ownership.
    static void SetCurrent(HapticFeedback* haptics);
};

class DesktopHapticFeedback final : public HapticFeedback {
public:
    // The record keeps the latest impacts only, so a long run holds its memory.
    static constexpr size_t kKeptImpacts = 256;

    // Logs "Haptic impact: light" (medium, heavy).
    void Impact(HapticImpact strength) override;
    // The latest impacts, oldest first.
    const std::vector<HapticImpact>& Impacts() const { return impacts_; }
    void ClearImpacts() { impacts_.clear(); }

    // The process-wide instance Current() falls back to.
    static DesktopHapticFeedback& Default();

private:
    std::vector<HapticImpact> impacts_;
};

}  // namespace herd
