#pragma once
// Turns template JSON into a Template, checking it against a component registry. Used by
// Resources; everything a template may contain is described in data/README.md.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/resources.h"

namespace herd {

// Resolves a template reference; on failure returns nullptr and says why in `error`.
using TemplateLookup = std::function<std::shared_ptr<const Template>(const std::string& path, std::string& error)>;

// All faults found are appended to `errors`; with any fault nothing is returned.
std::shared_ptr<const Template> ReadTemplate(std::string_view text, const std::string& file, const std::string& path,
                                             const ComponentRegistry& registry, const TemplateLookup& lookup,
                                             std::vector<TemplateError>& errors);

}  // namespace herd
