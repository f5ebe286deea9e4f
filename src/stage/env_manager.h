#pragma once
// Gives each block of consecutive levels its own sky and floor colours. Skies and floor
// colour sets cycle independently, so lists of different lengths make a longer cycle.
// Block 0 shows what the scene and the shared floor material hold; quitting writes the
// first colour set back into that material. Keep-first singleton that lives with the
// game scene.
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/render/art.h"
#include "skins/material_color_set.h"

namespace herd {

// A gradient sky: the colour overhead and at the horizon.
struct SkyBox {
    Color Top;
    Color Bottom;
};

HERD_RECORD(SkyBox) {
    r.Field("Top", &SkyBox::Top);
    r.Field("Bottom", &SkyBox::Bottom);
}

class EnvManager : public Component {
public:
    static inline Ref<EnvManager> Singleton;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    // Applies the environment of the level's block, unless that block is applied already.
    void SetLevelEnv(int level);

    int CurrentIndex() const { return _currentIndex; }

private:
    HERD_FIELD_ACCESS(EnvManager);

    MaterialPtr _floorMaterial;
    std::vector<SkyBox> _skyBoxes;
    std::vector<MaterialColorSet> _floorColorSets;
    int _changeSpan = 10;
    int _currentIndex = 0;
    bool _enabled = false;
};

}  // namespace herd
