#pragma once
// A field that names another template by resource path ("Effects/Smoke"), for things a
// component creates copies of. The template is loaded and checked together with the one
// that refers to it, so a set reference is always ready to instantiate.
#include <memory>
#include <string>

namespace herd {

class GameObject;
class Template;
class World;

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string path, std::shared_ptr<const Template> tmpl) :
        path_(std::move(path)), template_(std::move(tmpl)) {}

    const std::string& Path() const { return path_; }
    const Template* Get() const { return template_.get(); }
    explicit operator bool() const { return template_ != nullptr; }

    // A new copy under parent (nullptr: at the root of the current world's active
    // scene); nullptr when the reference is empty.
    GameObject* Instantiate(GameObject* parent = nullptr) const;
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const;

private:
    std::string path_;
    std::shared_ptr<const Template> template_;
};

}  // namespace herd
