#pragma once
// Numbers as log and error lines show them: "0.5", "1e+06", "(1, -2, 1)". Six significant
// digits, the shortest form, whatever the machine's locale.
#include <string>

#include <glm/glm.hpp>

namespace herd {

std::string NumberText(float value);
std::string NumberText(glm::vec3 v);

}  // namespace herd
