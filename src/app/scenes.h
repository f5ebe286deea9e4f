#pragma once
// The game's scenes, each built from its template under Scenes/.
#include <string>

namespace herd {

class World;

inline constexpr char kFirstScene[] = "LoadingScene";

// With `debugPanel` the game scene is built with the debug panel laid over it.
void RegisterScenes(World& world, bool debugPanel = false);

// A scene template's root is an inactive holder: its children become the scene's root
// objects, so that a manager that survives scene loads takes only its own object along.
void BuildSceneFromTemplate(World& world, const std::string& path);

}  // namespace herd
