/*
 * Builds live object trees from a template's flat node arrays. Instantiation makes three passes:
 * it creates the objects and components into tables indexed like the node arrays, runs the field
 * operations against those tables, then activates the root. Because fields are set last, one may
 * refer to a component created after its own.
 */
#include "platform/core/template.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace herd {

Template::Template(std::string path, std::vector<ObjectNode> objects, std::vector<ComponentNode> components,
                   std::string meta) :
    path_(std::move(path)), objects_(std::move(objects)), components_(std::move(components)), meta_(std::move(meta)) {}

// Reads info without a null check: the reader hands out no template while a component type is
// unknown.
bool Template::RootHasComponent(std::string_view typeName) const {
    const ObjectNode& root = objects_.front();
    for (size_t i = 0; i < root.componentCount; ++i) {
        if (components_[root.firstComponent + i].info->name == typeName) return true;
    }
    return false;
}

GameObject& Template::Instantiate(GameObject* parent) const {
    return Instantiate(parent ? parent->GetWorld() : World::Current(), parent);
}

GameObject& Template::Instantiate(World& world, GameObject* parent) const {
    std::vector<GameObject*> objects(objects_.size());
    std::vector<Component*> components(components_.size());
    for (size_t i = 0; i < objects_.size(); ++i) {
        const ObjectNode& node = objects_[i];
        // Nodes come depth first, so objects[node.parent] is already filled here; only the root,
        // with parent -1, hangs under the caller's parent.
        GameObject& o = world.CreateGameObject(node.name, node.parent < 0 ? parent : objects[node.parent]);
        // The root stays inactive while the tree is built, so no creation step can run
        // before every reference is set; its children keep their own flags.
        if (i == 0 || !node.active) o.SetActive(false);
        o.SetTag(node.tag);
        Transform& t = o.GetTransform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        for (size_t k = node.firstComponent; k < node.firstComponent + node.componentCount; ++k) {
            const ComponentNode& cn = components_[k];
            std::unique_ptr<Component> c(cn.info->type->create());
            if (!cn.enabled) c->SetEnabled(false);
            components[k] = &o.AddComponent(std::move(c), *cn.info->type, false);
        }
        objects[i] = &o;
    }
    const InstanceTable table{objects, components};
    for (size_t k = 0; k < components_.size(); ++k) {
        for (const ComponentOp& op : components_[k].ops) op(*components[k], table);
    }
    GameObject& root = *objects.front();
    // A root marked inactive in the template is returned inactive, and its caller decides when to
    // activate it.
    if (objects_.front().active) root.SetActive(true);  // runs the creation steps
    return root;
}

// An empty reference builds nothing and gives nullptr, so callers must test the result.
GameObject* TemplateRef::Instantiate(GameObject* parent) const {
    return template_ ? &template_->Instantiate(parent) : nullptr;
}

GameObject* TemplateRef::Instantiate(World& world, GameObject* parent) const {
    return template_ ? &template_->Instantiate(world, parent) : nullptr;
}

}  // namespace herd
