/*
 * Carries the Base64 text made and parsed by the header's templates to and from the current
 * settings store, and writes the log lines for saved dictionaries and unreadable values.
 */
#include "foundation/prefs_utility.h"

#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace herd {

void PrefsUtility::StoreText(std::string_view key, const std::string& text) {
    SettingsStore::Current().SetString(key, text);
}

// On false, text may already have been overwritten, so callers must return their default without
// looking at it.
bool PrefsUtility::ReadText(std::string_view key, std::string& text) {
    SettingsStore& store = SettingsStore::Current();
    if (!store.HasKey(key)) return false;
    text = store.GetString(key);
    // A value that is not a text has just been moved aside by the store.
    return store.HasKey(key);
}

void PrefsUtility::SetAside(std::string_view key, std::string_view fault) {
    SettingsStore::Current().SetAside(key);
    const std::string backup = CorruptKey(key);
    Log::Error("PrefsUtility: the value stored under \"" + std::string(key) + "\" is unreadable (" +
               std::string(fault) + "); moved to \"" + backup + "\", using the default");
}

// Keys come from a std::map, so they are listed in ascending order; an empty map logs "SaveDict:
// []".
void PrefsUtility::LogSaveDict(const std::vector<long long>& keys) {
    std::string text = "SaveDict: [";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(keys[i]);
    }
    text += "]";
    Log::Info(text);
}

}  // namespace herd
