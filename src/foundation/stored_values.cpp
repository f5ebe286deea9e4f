#include "foundation/stored_values.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace herd {

namespace stored_value_detail {

int ReadInt(std::string_view key, int defaultValue, IntRange range) {
    const int64_t stored = SettingsStore::Current().GetInt(key, defaultValue);
    return static_cast<int>(ClampToRange("settings store \"" + std::string(key) + "\"", stored, range));
}

bool ReadSwitch(std::string_view key, int defaultValue) {
    const int64_t stored = SettingsStore::Current().GetInt(key, defaultValue);
    if (stored != 0 && stored != 1) {
        Log::Warning("settings store \"" + std::string(key) + "\": " + std::to_string(stored) +
                     " is neither 0 nor 1; read as off");
    }
    return stored == 1;
}

void WriteInt(std::string_view key, int value) { SettingsStore::Current().SetInt(key, value); }

}  // namespace stored_value_detail

void StoreRoomPurchase(int roomLevel, int coins) {
    SettingsStore::Current().SetInts({{RoomLevel::KEY, roomLevel}, {TotalCoin::KEY, coins}});
}

std::string SavedAnimalCount::KeyOf(AnimalType animalType) {
    return std::string(key) + std::to_string(static_cast<int>(animalType));
}

void SavedAnimalCount::AddCount(AnimalType animalType) {
    const std::string storedKey = KeyOf(animalType);
    // A counter at the top of its range stays there rather than wrapping.
    const int read = stored_value_detail::ReadInt(storedKey, defaultValue, value_bounds::kSavedAnimals);
    const int count = static_cast<int>(std::min<int64_t>(int64_t{read} + 1, value_bounds::kSavedAnimals.max));
    stored_value_detail::WriteInt(storedKey, count);
    Log::Info("add save count: " + AnimalTypeName(animalType) + ", " + std::to_string(count));
}

int SavedAnimalCount::GetValue(AnimalType animalType) {
    return stored_value_detail::ReadInt(KeyOf(animalType), defaultValue, value_bounds::kSavedAnimals);
}

}  // namespace herd
