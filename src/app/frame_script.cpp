/*
 * Turns a run's scripted clicks and keys into input injected just before a frame, and switches on
 * one named panel on the second frame. Each call first lifts the presses left by the previous
 * call, then presses, then sets keys, then shows the preview. Because releases_ carries over
 * between calls, frames must be passed once each and in rising order.
 */
#include "app/frame_script.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/panel_preview.h"

namespace herd {

namespace {

// The scene's own start steps run on its first frame (the stage loop hides its panels
// there), so the preview shows on the one after.
constexpr long kPreviewFrame = 1;

// Clicks count y from the top and the input from the bottom: on a screen 1280 high, y 100 becomes
// 1180.
glm::vec2 ScreenPoint(World& world, const ScriptedClick& click) {
    return {static_cast<float>(click.x), static_cast<float>(world.GetInput().ScreenHeight() - click.y)};
}

}  // namespace

void FrameScript::BeforeFrame(long frame, World& world) {
    for (const ScriptedClick& release : releases_) world.GetInput().InjectUp(ScreenPoint(world, release));
    releases_.clear();
    for (const ScriptedClick& click : clicks_) {
        if (click.frame != frame) continue;
        world.GetInput().InjectMove(ScreenPoint(world, click));
        world.GetInput().InjectDown(ScreenPoint(world, click));
        releases_.push_back(click);
    }
    for (const ScriptedKey& key : keys_) {
        if (key.name == "escape") {
            // The back press has no release, so `to` plays no part for it.
            if (frame == key.from) world.GetInput().PressBack();
        } else if (frame == key.from || frame == key.to) {
            world.GetInput().SetKey(key.name, frame == key.from);
        }
    }
    if (frame == kPreviewFrame && !preview_.empty()) ShowPreview(world);
}

void FrameScript::ShowPreview(World& world) {
    GameObject* panel = nullptr;
    // The first object with the name wins; later ones are passed over.
    world.ForEachObject([&](GameObject& o) {
        if (!panel && o.Name() == preview_) panel = &o;
    });
    if (!panel) {
        Log::Error("--preview: there is no object named '" + preview_ + "' in scene " + world.ActiveSceneName() +
                   "; nothing is previewed");
        return;
    }
    panel->SetActive(true);
    bool previewed = false;
    // Runs after SetActive, and calls each component that offers a preview, not just the first.
    for (size_t i = 0; i < panel->ComponentCount(); ++i) {
        if (auto* preview = dynamic_cast<PanelPreview*>(&panel->ComponentAt(i))) {
            preview->ShowPreview();
            previewed = true;
        }
    }
    if (previewed) Log::Info("--preview: showing " + preview_);
    else Log::Warning("--preview: " + preview_ + " has no preview of its own; shown as it stands");
}

}  // namespace herd
