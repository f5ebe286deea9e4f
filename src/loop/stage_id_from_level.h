#pragma once
// Maps a 1-based level to a stage id through remote configuration's ordered stage list.
// The first three entries are played once; past the end of the list the loop runs
// through the fourth to the last entry over and over. Keep-first singleton that survives
// scene loads.
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"

namespace herd {

class StageIdFromLevel : public Component {
public:
    static inline Ref<StageIdFromLevel> Singleton;

    // When set, every level maps to DebugId.
    bool IsDebug = false;
    int DebugId = 1;

    void Awake() override;

    // Logs "stage count: " with the list's length on every call.
    int GetStageIndexFromLevel(int level) const;

    // The mapping itself, over a given list.
    static int StageIdFor(const std::vector<int>& stageIds, int level);
    // The 0-based position in a list of `count` entries (at least one) that a level from 1
    // on plays.
    static size_t StageIndexFor(size_t count, int level);
    // The compiled-in order: stages 1 to 42.
    static const std::vector<int>& DefaultStageIdList();
};

}  // namespace herd
