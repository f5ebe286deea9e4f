#include "platform/render/art.h"

#include <filesystem>

#include "platform/core/resources.h"

namespace herd {
namespace {

struct ArtState {
    std::unique_ptr<ArtCatalogue> catalogue;
    std::string directory;  // as set; empty follows the resource root
    std::string loadedFrom;
    uint32_t generation = 0;
};

ArtState& State() {
    static ArtState state;
    return state;
}

}  // namespace

std::string Art::Directory() {
    const ArtState& s = State();
    if (!s.directory.empty()) return s.directory;
    return (std::filesystem::path(Resources::Global().RootDirectory()) / "art").string();
}

ArtCatalogue& Art::Catalogue() {
    ArtState& s = State();
    if (!s.catalogue) {
        s.catalogue = std::make_unique<ArtCatalogue>();
        s.loadedFrom = Directory();
        s.catalogue->LoadDirectory(s.loadedFrom);
        ++s.generation;
    }
    return *s.catalogue;
}

void Art::SetDirectory(std::string directory) {
    ArtState& s = State();
    if (directory == s.directory) return;
    s.directory = std::move(directory);
    if (s.catalogue && s.loadedFrom != Directory()) s.catalogue.reset();
}

uint32_t Art::Generation() { return State().generation; }

}  // namespace herd
