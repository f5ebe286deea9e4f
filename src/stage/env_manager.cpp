/*
 * Maps a level number to a block index and applies that block's sky and floor colours through the
 * global render settings and one shared material. The applied block is remembered, so levels
 * within a block cost nothing.
 */
#include "stage/env_manager.h"

#include <string>

#include "foundation/singleton.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace herd {

void EnvManager::Awake() { RegisterKeepFirst(*this, Singleton); }

void EnvManager::Start() {
    if (!_floorMaterial) return;
    // SetLevelEnv may run before this; while _enabled is false it turns the keyword on itself.
    _floorMaterial->EnableKeyword(kEmissionKeyword);
    _enabled = true;
}

void EnvManager::SetLevelEnv(int level) {
    int span = _changeSpan;
    if (span < 1) {
        Log::Error("EnvManager: _changeSpan " + std::to_string(span) + " is below 1; using 10");
        span = 10;
    }
    // With a span of 10, levels 1 to 10 give block 0 and level 11 gives (11 - 1) / 10 = 1. Block 4
    // with three skies takes sky 4 % 3 = 1.
    const int block = (level - 1) / span;
    if (block == _currentIndex) return;
    // Stored before the lists are checked, so an empty list is reported once per block change, not
    // again for each level of the block.
    _currentIndex = block;
    if (_skyBoxes.empty()) {
        Log::Error("EnvManager: no skies; the sky stays as it is");
    } else {
        const SkyBox& sky = _skyBoxes[static_cast<size_t>(block % static_cast<int>(_skyBoxes.size()))];
        RenderSettings::SetSky(Sky{sky.Top, sky.Bottom});
    }
    if (_floorColorSets.empty() || !_floorMaterial) {
        Log::Error("EnvManager: no floor material or colour sets; the floor stays as it is");
        return;
    }
    const MaterialColorSet& set =
        _floorColorSets[static_cast<size_t>(block % static_cast<int>(_floorColorSets.size()))];
    _floorMaterial->SetColor(set.Color);
    if (!_enabled) _floorMaterial->EnableKeyword(kEmissionKeyword);
    _floorMaterial->SetColor(kEmissionColorProperty, set.Emission);
}

void EnvManager::OnApplicationQuit() {
    // Every floor shares the material: leave it in its first look.
    if (!_floorMaterial || _floorColorSets.empty()) return;
    _floorMaterial->SetColor(_floorColorSets.front().Color);
    _floorMaterial->SetColor(kEmissionColorProperty, _floorColorSets.front().Emission);
}

HERD_COMPONENT(EnvManager) {
    r.Field("_floorMaterial", &EnvManager::_floorMaterial);
    r.Field("_skyBoxes", &EnvManager::_skyBoxes);
    r.Field("_floorColorSets", &EnvManager::_floorColorSets);
    r.Field("_changeSpan", &EnvManager::_changeSpan);
}

}  // namespace herd
