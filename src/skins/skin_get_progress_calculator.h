#pragma once
// The present bar's fill after a number of cleared levels. PresentGetSpan lists the span
// lengths in levels; the last span repeats for ever. 0 means a span has just been
// completed (the stage-end flow shows that as a full bar). The result is always in [0, 1).
#include <span>

namespace herd {

class SkinGetProgressCalculator {
public:
    // Reads PresentGetSpan from the remote configuration at each call.
    static float CalcRate(int level);
    // The same over given spans. Spans that are empty or hold an entry below 1 (the store
    // refuses them, so only a caller's own list can) are an error and the compiled-in
    // default spans are used; a negative level is warned about and counted as 0.
    static float CalcRate(int level, std::span<const int> spans);
};

}  // namespace herd
