#pragma once
// The process's art catalogue, loaded on first use from <resource root>/art (or a
// folder set here), and the template field kind for materials named in it.
#include <memory>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/render/art_catalogue.h"
#include "platform/render/material.h"

namespace herd {

class Art {
public:
    // Loads the catalogue the first time; faults are logged once, at that load. The
    // folder is read then, so set it (or the resource root) before the first use.
    static ArtCatalogue& Catalogue();
    // Forgets a catalogue loaded from another folder; the next use loads this one.
    // Empty: <resource root>/art.
    static void SetDirectory(std::string directory);
    static std::string Directory();
    // Changes whenever a new catalogue is loaded, so holders of model and controller
    // pointers know to look them up again. Inline: every animator asks it every frame.
    static uint32_t Generation() { return generation_; }

private:
    static inline uint32_t generation_ = 0;
};

// A material field in a template is the name of a catalogue material ("Burnt"); the
// instance gets the shared material of that name, an empty name gives none.
template <>
struct FieldCodec<MaterialPtr> {
    static constexpr bool kSupported = true;
    static constexpr bool kMayHoldRefs = false;
    static const TypeDesc& Desc() {
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = FieldKind::String;
            d.name = "material name";
            return d;
        }();
        return desc;
    }
    static void Convert(const FieldValue& v, MaterialPtr& out, Fixup<MaterialPtr>&) {
        out = v.text.empty() ? nullptr : Art::Catalogue().SharedMaterial(v.text);
    }
    static void Remap(MaterialPtr&, const ReferenceMap&) {}
};

}  // namespace herd
