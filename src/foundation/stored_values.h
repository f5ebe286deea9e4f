#pragma once
// Values kept between runs, one small static class per value. Nothing is cached: every
// read goes to the settings store and every write goes straight to it. A stored number
// outside its class's range (foundation/value_bounds.h) reads clamped, with a warning that
// names the key and the stored value.
#include <span>
#include <string>
#include <string_view>

#include "foundation/animal_type.h"
#include "foundation/value_bounds.h"

namespace herd {

namespace stored_value_detail {
int ReadInt(std::string_view key, int defaultValue, IntRange range);
// A stored on/off number: only 1 reads as on; any number but 0 and 1 is named in a warning.
bool ReadSwitch(std::string_view key, int defaultValue);
void WriteInt(std::string_view key, int value);
}  // namespace stored_value_detail

// Coins owned by the player.
class TotalCoin {
public:
    static int Value() { return stored_value_detail::ReadInt(KEY, defaultValue, value_bounds::kCoins); }
    static void SetValue(int value) { stored_value_detail::WriteInt(KEY, value); }

private:
    friend void StoreRoomPurchase(int roomLevel, int coins);
    static constexpr std::string_view KEY = "TotalCoin";
    static constexpr int defaultValue = 0;
};

// The last level cleared; the level being played is this + 1.
class ClearedLevel {
public:
    static int Value() { return stored_value_detail::ReadInt(key, defaultValue, value_bounds::kLevel); }
    static void SetValue(int value) { stored_value_detail::WriteInt(key, value); }

private:
    static constexpr std::string_view key = "ClearedLevel";
    static constexpr int defaultValue = 0;
};

// Town room items bought so far.
class RoomLevel {
public:
    static int Value() { return stored_value_detail::ReadInt(KEY, defaultValue, value_bounds::kRoomLevel); }
    static void SetValue(int value) { stored_value_detail::WriteInt(KEY, value); }

private:
    friend void StoreRoomPurchase(int roomLevel, int coins);
    static constexpr std::string_view KEY = "RoomLevel";
    static constexpr int defaultValue = 0;
};

// A room item bought: the new room level and the coins left, in one store transaction, so
// that a crash keeps the item with its payment or neither.
void StoreRoomPurchase(int roomLevel, int coins);

// An on/off value stored as 1 or 0; only a stored 1 reads as on. Each switch names its
// own KEY and defaultValue.
template <class Self>
class StoredSwitch {
public:
    static bool Value() { return stored_value_detail::ReadSwitch(Self::KEY, Self::defaultValue); }
    static void SetValue(bool value) { stored_value_detail::WriteInt(Self::KEY, ActiveStateNum(value)); }
    static bool isActive(int number) { return number == TRUE_NUM; }
    static int ActiveStateNum(bool isActive) { return isActive ? TRUE_NUM : FALSE_NUM; }

protected:
    static constexpr int TRUE_NUM = 1;
    static constexpr int FALSE_NUM = 0;
};

// The settings panel's sound switch.
class SoundActive : public StoredSwitch<SoundActive> {
    friend StoredSwitch<SoundActive>;
    static constexpr std::string_view KEY = "SoundActive";
    static constexpr int defaultValue = TRUE_NUM;
};

// The settings panel's vibration switch.
class VibrationActive : public StoredSwitch<VibrationActive> {
    friend StoredSwitch<VibrationActive>;
    static constexpr std::string_view KEY = "VibrationActive";
    static constexpr int defaultValue = TRUE_NUM;
};

// Whether the follow link was tapped and its one-time gift paid.
class InstagramFollowButtonTapped : public StoredSwitch<InstagramFollowButtonTapped> {
    friend StoredSwitch<InstagramFollowButtonTapped>;
    static constexpr std::string_view KEY = "InstagramFollowButtonTapped";
    static constexpr int defaultValue = FALSE_NUM;
};

// Animals saved in total, per kind, under "SavedAnimalCount_" + the kind's number.
class SavedAnimalCount {
public:
    // Logs "add save count: Dog, 2".
    static void AddCount(AnimalType animalType);
    // One more for each animal, logged one by one as AddCount does, saved in one write:
    // a herd's animals are counted together or not at all, at the cost of one commit.
    static void AddCounts(std::span<const AnimalType> animals);
    static int GetValue(AnimalType animalType);

private:
    static std::string KeyOf(AnimalType animalType);
    static constexpr std::string_view key = "SavedAnimalCount_";
    static constexpr int defaultValue = 0;
};

}  // namespace herd
