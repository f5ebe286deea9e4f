#pragma once
// What the engine knows about each component type: its name, how to make and copy one,
// and which per-frame steps it overrides (so dispatch skips the others entirely).
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace herd {

class Component;
class ReferenceMap;

struct ComponentType {
    std::string name;
    Component* (*create)() = nullptr;
    Component* (*clone)(const Component&) = nullptr;  // nullptr: not copyable
    void (*update)(Component&) = nullptr;
    void (*fixedUpdate)(Component&) = nullptr;
    // Each rewrites the handle fields of a copy that point inside the copied tree.
    std::vector<std::function<void(Component&, const ReferenceMap&)>> remapReferences;
};

std::string DemangledTypeName(const std::type_info& info);

template <class T>
ComponentType& ComponentTypeOf();

}  // namespace herd
