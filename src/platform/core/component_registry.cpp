/*
 * Keeps component types by name, along with the rules on which component a template's root must
 * carry. Registration blocks reach Add through Register during static initialisation, and readers
 * then look types up with Find or All. The first entry for a name or path prefix wins: a later one
 * is logged, refused with false and leaves the stored one untouched.
 */
#include "platform/core/component_registry.h"

#include "platform/core/log.h"

namespace herd {

// The index also picks the matching entry in prepare or convert, because Fields::Field appends to
// both lists together.
int RecordInfo::Find(std::string_view fieldName) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName) return static_cast<int>(i);
    }
    return -1;
}

std::string RecordInfo::FieldNames() const {
    std::string names;
    for (const FieldInfo& f : fields) {
        if (!names.empty()) names += ", ";
        names += f.name;
    }
    return names;
}

namespace field_detail {

void ReportDuplicateField(const std::string& owner, const std::string& field) {
    Log::Error("Field \"" + field + "\" of " + owner + " is registered twice; the second is ignored");
}

}  // namespace field_detail

ComponentRegistry& ComponentRegistry::Global() {
    // Built on the first call, so registrations in different source files work in whatever order
    // their statics are initialised.
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Add(std::unique_ptr<ComponentInfo> info) {
    const std::string name = info->name;
    auto [it, inserted] = types_.try_emplace(name, std::move(info));
    if (!inserted) {
        Log::Error("Component type \"" + name + "\" is registered twice; the second is ignored");
        return false;
    }
    return true;
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

bool ComponentRegistry::RequireOnRoot(std::string pathPrefix, std::string component, std::string kind) {
    for (const RootRule& rule : rootRules_) {
        // Only an identical prefix clashes: "a/" and "a/b/" can each have a rule.
        if (rule.pathPrefix == pathPrefix) {
            Log::Error("Templates under \"" + pathPrefix + "\" already need a " + rule.component +
                       " on their root; the rule for " + component + " is ignored");
            return false;
        }
    }
    rootRules_.push_back({std::move(pathPrefix), std::move(component), std::move(kind)});
    return true;
}

std::vector<const ComponentInfo*> ComponentRegistry::All() const {
    std::vector<const ComponentInfo*> all;
    all.reserve(types_.size());
    for (const auto& [name, info] : types_) all.push_back(info.get());
    return all;
}

}  // namespace herd
