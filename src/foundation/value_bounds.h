#pragma once
// The ranges the game accepts for numbers that come from the settings store and from
// remote configuration, in one place. They are chosen so that the arithmetic done on the
// values cannot overflow: a level + 1 and a level's stage lookup fit in int with room to
// spare; a price is CoinRate (an int) times at most kRoomLevel.max + 1 and fits in int64;
// the town's threshold sums at most kRoomInterceptTiming.max prices in int64, so its loop is
// short and its total saturates to int only at the end.
#include "platform/core/checked_number.h"

namespace herd::value_bounds {

// Stored values: a value outside is clamped (the player keeps what a sane store would hold).
inline constexpr IntRange kLevel{0, 100'000'000};  // ClearedLevel
// TotalCoin: the wallet itself does not stop at zero; the ends leave room for a payout in int.
inline constexpr IntRange kCoins{-1'000'000'000, 1'000'000'000};
inline constexpr IntRange kRoomLevel{0, 1'000'000};         // RoomLevel, town_item_count
inline constexpr IntRange kSavedAnimals{0, 1'000'000'000};  // each SavedAnimalCount_<n>
inline constexpr IntRange kAdCount{0, 1'000'000'000};       // INST_COUNT, RWD_COUNT
// A stage's base payout: five times it on top of a full wallet still fits in int.
inline constexpr IntRange kBaseCoin{0, 100'000'000};
// A skin's price step, set in the scene: a free or negative price would sell every skin.
inline constexpr IntRange kSkinCoinRate{1, 1'000'000'000};

// Remote values: a value outside keeps the current one (the compiled-in default).
inline constexpr IntRange kSensitiveType{0, 99};  // an index into the herd's rate lists
inline constexpr IntRange kRoomInterceptTiming{0, 1'000};
inline constexpr IntRange kInterstitalSpan{0, 86'400};  // seconds: at most a day
inline constexpr IntRange kResultRewardButtonPattern{0, 1'000};
inline constexpr IntRange kPresentGetSpan{1, 10'000};  // levels per present

}  // namespace herd::value_bounds
