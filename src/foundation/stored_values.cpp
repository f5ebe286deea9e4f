#include "foundation/stored_values.h"

#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace herd {

namespace stored_value_detail {

int ReadInt(std::string_view key, int defaultValue) {
    return static_cast<int>(SettingsStore::Current().GetInt(key, defaultValue));
}

void WriteInt(std::string_view key, int value) { SettingsStore::Current().SetInt(key, value); }

}  // namespace stored_value_detail

std::string SavedAnimalCount::KeyOf(AnimalType animalType) {
    return std::string(key) + std::to_string(static_cast<int>(animalType));
}

void SavedAnimalCount::AddCount(AnimalType animalType) {
    const std::string storedKey = KeyOf(animalType);
    const int count = stored_value_detail::ReadInt(storedKey, defaultValue) + 1;
    stored_value_detail::WriteInt(storedKey, count);
    Log::Info("add save count: " + AnimalTypeName(animalType) + ", " + std::to_string(count));
}

int SavedAnimalCount::GetValue(AnimalType animalType) {
    return stored_value_detail::ReadInt(KeyOf(animalType), defaultValue);
}

}  // namespace herd
