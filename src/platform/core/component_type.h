#pragma once
// What the engine knows about each component type: its name, how to make and copy one,
// and which per-frame steps it overrides (so dispatch skips the others entirely).
//
// A copy (World::Instantiate) is made one way for every type: a default-constructed
// component, then the fields its first registration lists, copied from the original;
// everything else starts from the member initialisers, as in a fresh instance.
#include <cstdint>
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
    // Numbers the types in the order they are first used, from 1; 0 for a type made by
    // hand, which ComponentCast then answers with a plain dynamic cast.
    uint32_t id = 0;
    Component* (*create)() = nullptr;
    bool copyable = false;  // false: World::Instantiate leaves it out with an error line
    void (*update)(Component&) = nullptr;
    void (*fixedUpdate)(Component&) = nullptr;
    // Each copies one registered field of an original onto a new copy of the same type.
    std::vector<std::function<void(Component& copy, const Component& original)>> copyFields;
    // Each rewrites the handle fields of a copy that point inside the copied tree.
    std::vector<std::function<void(Component&, const ReferenceMap&)>> remapReferences;
};

std::string DemangledTypeName(const std::type_info& info);
// The id of the next type ComponentTypeOf describes; one counter for the executable and
// every module it loads.
uint32_t NextComponentTypeId();

template <class T>
ComponentType& ComponentTypeOf();

}  // namespace herd
