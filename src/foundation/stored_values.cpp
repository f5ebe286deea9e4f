#include "foundation/stored_values.h"

#include <algorithm>
#include <string>
#include <vector>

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

void SavedAnimalCount::AddCount(AnimalType animalType) { AddCounts(std::span(&animalType, 1)); }

void SavedAnimalCount::AddCounts(std::span<const AnimalType> animals) {
    std::vector<std::pair<AnimalType, int>> counts;  // kinds in the order the herd first shows them
    std::vector<std::string> keys;
    for (AnimalType animalType : animals) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == animalType; });
        if (found == counts.end()) {
            keys.push_back(KeyOf(animalType));
            const int read = stored_value_detail::ReadInt(keys.back(), defaultValue, value_bounds::kSavedAnimals);
            found = counts.insert(counts.end(), {animalType, read});
        }
        // A counter at the top of its range stays there rather than wrapping.
        found->second =
            static_cast<int>(std::min<int64_t>(int64_t{found->second} + 1, value_bounds::kSavedAnimals.max));
        Log::Info("add save count: " + AnimalTypeName(animalType) + ", " + std::to_string(found->second));
    }
    std::vector<std::pair<std::string_view, int64_t>> values;
    for (size_t i = 0; i < counts.size(); ++i) values.emplace_back(keys[i], counts[i].second);
    if (!values.empty()) SettingsStore::Current().SetInts(values);
}

int SavedAnimalCount::GetValue(AnimalType animalType) {
    return stored_value_detail::ReadInt(KeyOf(animalType), defaultValue, value_bounds::kSavedAnimals);
}

}  // namespace herd
