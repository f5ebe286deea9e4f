/*
 * Drives the skin get panel from one coroutine: it waits, finds the collection and the panel,
 * connects the buttons and starts the sequence. A click and the timer go through the same lambda,
 * and _taken lets only the first of them start Take.
 */
#include "skins/skin_get_preview.h"

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "skins/skin_collection.h"
#include "skins/skin_get_panel.h"

namespace herd {

HERD_COMPONENT(SkinGetPreview) {
    r.Field("_isFree", &SkinGetPreview::_isFree);
    r.Field("_preRate", &SkinGetPreview::_preRate);
    r.Field("_takeAfter", &SkinGetPreview::_takeAfter);
}

namespace {

// The panel waits hidden under a canvas of the game scene.
SkinGetPanel* FindPanel(World& world) {
    std::vector<Canvas*> canvases;
    world.FindObjectsOfType(canvases);
    for (Canvas* canvas : canvases) {
        // The true extends the search to inactive children; without it the hidden panel would not
        // be found.
        if (auto* panel = canvas->GetGameObject().GetComponentInChildren<SkinGetPanel>(true)) return panel;
    }
    return nullptr;
}

}  // namespace

void SkinGetPreview::Start() { StartCoroutine(Play()); }

Routine SkinGetPreview::Play() {
    co_await WaitForSeconds(kStartDelay);
    SkinCollection* skins = SkinCollection::Singleton.Get();
    SkinGetPanel* panel = FindPanel(GetWorld());
    if (!skins || !panel) {
        Log::Error("SkinGetPreview: the scene has no skin collection or no skin get panel");
        co_return;
    }
    const PlayerSkinSet* next = skins->NextSkin();
    if (!next) {
        Log::Info("preview: every skin is unlocked; the panel is not shown");
        co_return;
    }
    // The id is fixed now, because NextSkin names a different skin once this one is unlocked.
    const int id = next->Id;
    auto take = [this, panel, id] {
        if (!_taken) StartCoroutine(Take(*panel, id));
    };
    panel->OnFreeBtnClicked += take;
    panel->OnRewardBtnClicked += take;
    panel->OnNoTnxBtnClicked += [panel] { panel->GetGameObject().SetActive(false); };
    panel->Show();
    panel->StartProgressSequence(_preRate, 1.0f, 0.6f, true, _isFree, next->CollectionIcon);
    Log::Info("preview: offering skin " + std::to_string(id));
    if (_takeAfter < 0.0f) co_return;
    // With the default values the free button appears after about 0.3 + 0.6 + 0.2 = 1.1 s, which
    // leaves some 1.9 s for a click before the preview takes the skin itself.
    co_await WaitForSeconds(_takeAfter);
    take();
}

Routine SkinGetPreview::Take(SkinGetPanel& panel, int skinId) {
    // Set before the wait below, so a click or the timer during the closing delay does not take
    // the skin again.
    _taken = true;
    SkinCollection::Singleton->Unlock(skinId);
    SkinCollection::Singleton->Select(skinId);
    panel.PlayGetEffect();
    Log::Info("preview: skin " + std::to_string(skinId) + " unlocked and selected");
    // Leaves the get effect a second to be seen; hiding the panel at once would cut it off.
    co_await WaitForSeconds(kCloseDelay);
    panel.GetGameObject().SetActive(false);
}

}  // namespace herd
