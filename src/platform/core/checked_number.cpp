/*
 * Passes an in-range value through silently; one outside is logged with its replacement, either
 * the caller's fallback or the nearest end of the range. The final int conversion saturates
 * without a warning.
 */
#include "platform/core/checked_number.h"

#include <algorithm>

#include "platform/core/log.h"

namespace herd {

std::string IntRange::Text() const { return std::to_string(min) + ".." + std::to_string(max); }

namespace {

void WarnReplaced(std::string_view where, int64_t value, IntRange range, int64_t replacement) {
    Log::Warning(std::string(where) + ": value " + std::to_string(value) + " is outside " + range.Text() + "; using " +
                 std::to_string(replacement));
}

}  // namespace

int64_t InRangeOr(std::string_view where, int64_t value, IntRange range, int64_t fallback) {
    // The fallback is returned as given, without being checked against the range itself.
    if (range.Contains(value)) return value;
    WarnReplaced(where, value, range, fallback);
    return fallback;
}

int64_t ClampToRange(std::string_view where, int64_t value, IntRange range) {
    if (range.Contains(value)) return value;
    // std::clamp requires min <= max, so a range must not have its ends swapped.
    const int64_t clamped = std::clamp(value, range.min, range.max);
    WarnReplaced(where, value, range, clamped);
    return clamped;
}

// 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int SaturateToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace herd
