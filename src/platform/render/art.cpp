/*
 * Holds the process's single catalogue in a function-local static and loads it at the first
 * request.
 */
#include "platform/render/art.h"

#include <filesystem>

#include "platform/core/resources.h"

namespace herd {
namespace {

struct ArtState {
    std::unique_ptr<ArtCatalogue> catalogue;
    std::string directory;  // as set; empty follows the resource root
    std::string loadedFrom;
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
        // The catalogue is kept even if loading its folder fails, so a failed load is not tried
        // again at each use.
        s.catalogue = std::make_unique<ArtCatalogue>();
        s.loadedFrom = Directory();
        s.catalogue->LoadDirectory(s.loadedFrom);
        ++generation_;
    }
    return *s.catalogue;
}

void Art::SetDirectory(std::string directory) {
    ArtState& s = State();
    if (directory == s.directory) return;
    s.directory = std::move(directory);
    // Resolved paths are compared: naming the default folder explicitly keeps the loaded
    // catalogue.
    if (s.catalogue && s.loadedFrom != Directory()) s.catalogue.reset();
}

}  // namespace herd
