#pragma once
// A checked, ready-to-build object tree read from a template file (see data/README.md).
// It holds converted values only, so instantiating never looks at JSON again, and it is
// never changed after loading: instances share nothing with it or with each other.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component_registry.h"

namespace herd {

class GameObject;
class World;

class Template {
public:
    const std::string& Path() const { return path_; }
    size_t ObjectCount() const { return objects_.size(); }
    size_t ComponentCount() const { return components_.size(); }
    const std::string& RootName() const { return objects_.front().name; }
    // Whether the root carries a component registered under this name.
    bool RootHasComponent(std::string_view typeName) const;
    // The template's "meta" value as JSON text (empty when absent), for tools that keep
    // their own data beside the tree.
    const std::string& MetaJson() const { return meta_; }

    // Builds a new copy under parent, or at the root of the world's active scene. Every
    // reference points into the new copy; creation steps run once all are set.
    GameObject& Instantiate(World& world, GameObject* parent = nullptr) const;
    // In parent's world, or the current world when parent is nullptr.
    GameObject& Instantiate(GameObject* parent = nullptr) const;

    struct ComponentNode {
        const ComponentInfo* info = nullptr;
        bool enabled = true;
        std::vector<ComponentOp> ops;  // one per field the template sets
    };
    struct ObjectNode {
        std::string name;
        std::string tag = "Untagged";
        bool active = true;
        int parent = -1;  // index into the objects, -1 for the root
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        size_t firstComponent = 0;
        size_t componentCount = 0;
    };

    // Filled by the reader: objects depth first from the root, each object's components
    // contiguous and in the order of the objects.
    Template(std::string path, std::vector<ObjectNode> objects, std::vector<ComponentNode> components,
             std::string meta);

private:
    std::string path_;
    std::vector<ObjectNode> objects_;
    std::vector<ComponentNode> components_;
    std::string meta_;
};

}  // namespace herd
