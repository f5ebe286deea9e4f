#include "loop/stage_id_from_level.h"

#include <numeric>
#include <string>

#include "foundation/remote_config_data_store.h"
#include "foundation/singleton.h"
#include "platform/core/log.h"

namespace herd {

void StageIdFromLevel::Awake() { RegisterKeepFirst(*this, Singleton, true); }

const std::vector<int>& StageIdFromLevel::DefaultStageIdList() {
    static const std::vector<int> ids = [] {
        std::vector<int> v(42);
        std::iota(v.begin(), v.end(), 1);
        return v;
    }();
    return ids;
}

int StageIdFromLevel::StageIdFor(const std::vector<int>& stageIds, int level) {
    if (stageIds.empty()) {
        // An empty list has nothing to play; the compiled-in order keeps the game going.
        Log::Warning("stage list is empty; using the default stage order");
        return StageIdFor(DefaultStageIdList(), level);
    }
    if (level < 1) {
        Log::Warning("level " + std::to_string(level) + " is below 1; playing level 1");
        level = 1;
    }
    const size_t n = stageIds.size();
    if (static_cast<size_t>(level) > n && n < 4) {
        Log::Warning("stage list has only " + std::to_string(n) + " entries; cycling through all of them");
    }
    return stageIds[StageIndexFor(n, level)];
}

size_t StageIdFromLevel::StageIndexFor(size_t count, int level) {
    const size_t l = static_cast<size_t>(level);
    if (l <= count) return l - 1;
    // The loop past the end skips the first three entries, which leaves nothing to loop
    // over in a list this short: cycle through the whole list instead.
    if (count < 4) return (l - 1) % count;
    return 3 + (l - 4) % (count - 3);
}

int StageIdFromLevel::GetStageIndexFromLevel(int level) const {
    const RemoteConfigDataStore* config = RemoteConfigDataStore::Instance();
    const std::vector<int>& stageIds = config ? config->StageIdList.Value : DefaultStageIdList();
    Log::Info("stage count: " + std::to_string(stageIds.size()));
    if (IsDebug) return DebugId;
    return StageIdFor(stageIds, level);
}

HERD_COMPONENT(StageIdFromLevel) {
    r.Field("IsDebug", &StageIdFromLevel::IsDebug);
    r.Field("DebugId", &StageIdFromLevel::DebugId);
}

}  // namespace herd
