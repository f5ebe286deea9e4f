#pragma once
// Numbers from outside the program (the settings store, remote configuration, files,
// flags) are checked where they enter: a value outside its range is named in a warning
// with where it came from, then replaced by a clamp or by the caller's fallback. The
// ranges themselves belong to the values' owners; the game's are in foundation/value_bounds.h.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace herd {

struct IntRange {
    int64_t min = std::numeric_limits<int64_t>::min();
    int64_t max = std::numeric_limits<int64_t>::max();

    bool Contains(int64_t value) const { return value >= min && value <= max; }
    // "0..1000"
    std::string Text() const;
};

// `value` when inside `range`; otherwise warns "<where>: value V is outside MIN..MAX;
// using FALLBACK" and returns fallback.
int64_t InRangeOr(std::string_view where, int64_t value, IntRange range, int64_t fallback);
// `value` moved to the nearest end of `range`, with the same warning when it had to move.
int64_t ClampToRange(std::string_view where, int64_t value, IntRange range);

// For int64 arithmetic on checked values handed to an int: the nearest int.
int SaturateToInt(int64_t value);

}  // namespace herd
