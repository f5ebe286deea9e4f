#pragma once
// Stage templates by stage id. The stage list of remote configuration names ids; the
// game ships one template per id it can play, read through Resources.
#include <string>

namespace herd {

// "Stages/Stage_" and the id with at least three digits: 7 is Stages/Stage_007, 1234
// keeps its four digits.
std::string StageTemplatePath(int stageId);

// Whether a template file for the id is there to load (it may still be broken).
bool IsShippedStage(int stageId);

}  // namespace herd
