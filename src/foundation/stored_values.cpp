/*
 * Reads and writes small integers in the settings store, passing numbers through their key's range
 * and counting a switch as on only when it holds 1. Animal counts have one key per kind. A batch
 * of animals is tallied in memory first, then written in a single call.
 */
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
    // The value stays 64 bits wide until it is clamped, so the cast to int does not cut off high
    // bits.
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

// The enum's number is part of the stored key, so renumbering AnimalType would attach saved counts
// to other kinds.
std::string SavedAnimalCount::KeyOf(AnimalType animalType) {
    return std::string(key) + std::to_string(static_cast<int>(animalType));
}

void SavedAnimalCount::AddCount(AnimalType animalType) { AddCounts(std::span(&animalType, 1)); }

void SavedAnimalCount::AddCounts(std::span<const AnimalType> animals) {
    struct Count {
        AnimalType animalType;
        std::string key;
        int count;
    };
    std::vector<Count> counts;  // kinds in the order the herd first shows them
    for (AnimalType animalType : animals) {
        auto found =
            std::find_if(counts.begin(), counts.end(), [&](const Count& c) { return c.animalType == animalType; });
        // The first animal of a kind reads the stored count; later ones raise the entry in memory.
        // With 4 stored, two of that kind give 5, then 6, and only 6 is written.
        if (found == counts.end()) {
            std::string storedKey = KeyOf(animalType);
            const int read = stored_value_detail::ReadInt(storedKey, defaultValue, value_bounds::kSavedAnimals);
            found = counts.insert(counts.end(), {animalType, std::move(storedKey), read});
        }
        // A counter at the top of its range stays there rather than wrapping.
        found->count = static_cast<int>(std::min<int64_t>(int64_t{found->count} + 1, value_bounds::kSavedAnimals.max));
        Log::Info("add save count: " + AnimalTypeName(animalType) + ", " + std::to_string(found->count));
    }
    std::vector<std::pair<std::string_view, int64_t>> values;
    // These views point into the strings held by counts, which must stay unchanged until SetInts
    // returns.
    for (const Count& c : counts) values.emplace_back(c.key, c.count);
    if (!values.empty()) SettingsStore::Current().SetInts(values);
}

int SavedAnimalCount::GetValue(AnimalType animalType) {
    return stored_value_detail::ReadInt(KeyOf(animalType), defaultValue, value_bounds::kSavedAnimals);
}

}  // namespace herd
