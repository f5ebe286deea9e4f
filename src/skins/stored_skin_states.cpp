#include "skins/stored_skin_states.h"

#include <algorithm>
#include <cstdint>

#include "foundation/prefs_utility.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"

namespace herd {
namespace {

bool Listed(const std::vector<int>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

int ReadStoredSelectedId(const std::string& owner, const std::string& key, const std::vector<int>& ids) {
    const int firstId = ids.front();
    const int64_t stored = SettingsStore::Current().GetInt(key, firstId);
    if (stored < INT32_MIN || stored > INT32_MAX || !Listed(ids, stored)) {
        Log::Warning(owner + ": settings store \"" + key + "\": selected skin " + std::to_string(stored) +
                     " does not exist; selecting skin " + std::to_string(firstId));
        return firstId;
    }
    return static_cast<int>(stored);
}

std::shared_ptr<std::map<int, bool>> ReadStoredUnlockMap(const std::string& owner, const std::string& key,
                                                         const std::vector<int>& ids) {
    auto defaults = std::make_shared<std::map<int, bool>>();
    for (int id : ids) (*defaults)[id] = false;
    (*defaults)[ids.front()] = true;
    auto loaded = PrefsUtility::TryLoadDict<int, bool>(key, defaults);
    auto map = std::make_shared<std::map<int, bool>>(*loaded);
    // Kept in the map (and stored again) so that a skin that comes back in a later version
    // comes back as the player left it; only the listed skins count.
    for (const auto& [id, unlocked] : *map) {
        if (Listed(ids, id)) continue;
        Log::Warning(owner + ": settings store \"" + key + "\": skin " + std::to_string(id) +
                     " does not exist; kept in the unlock map but not counted");
    }
    // Skins added to the game after the map was saved start locked.
    for (int id : ids) map->emplace(id, false);
    return map;
}

}  // namespace herd
