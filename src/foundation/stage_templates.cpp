#include "foundation/stage_templates.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/resources.h"

namespace herd {

// A run plays one stage after another: one left behind is not kept.
[[maybe_unused]] static const bool stagesKeptWhileHeld = (Resources::Global().KeepWhileHeld("Stages/"), true);

std::string StageTemplatePath(int stageId) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", stageId);
    return std::string("Stages/Stage_") + digits;
}

bool IsShippedStage(int stageId) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Resources::Global().FileFor(StageTemplatePath(stageId)), ec);
}

}  // namespace herd
