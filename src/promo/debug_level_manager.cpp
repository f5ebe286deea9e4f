/*
 * Lets a debug panel choose the level or stage to play. Start looks for the stage loop if none is
 * set and binds the buttons. SetLevel and SetId take their number from ReadField, and together
 * with Reset they change the stored cleared level or the stage choice in StageIdFromLevel, then
 * call Rebuild to run the loop's Init. SetLevel and Reset switch the stage choice off, while SetId
 * switches it on and leaves the stored level alone.
 */
#include "promo/debug_level_manager.h"

#include <cstdint>

#include "foundation/stored_values.h"
#include "loop/stage_id_from_level.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "promo/click_binding.h"
#include "promo/digit_field.h"
#include "stage/stage_manager.h"

namespace herd {

void DebugLevelManager::Start() {
    // A loop already set on the component is kept; the search runs only for an empty handle.
    if (!_stageLoopManager) {
        if (StageLoopManager* loop = GetWorld().FindObjectOfType<StageLoopManager>()) {
            _stageLoopManager = Ref<StageLoopManager>(*loop);
        } else {
            Log::Error("DebugLevelManager on " + GetGameObject().Name() +
                       ": no StageLoopManager in the loaded scenes; the level and stage buttons do nothing");
        }
    }
    Log::Info("debug panel: ready over " + GetWorld().ActiveSceneName() + "; the Debug button opens it");
    BindClick(_openButton, *this, &DebugLevelManager::OpenPanel);
    BindClick(_closeButton, *this, &DebugLevelManager::ClosePanel);
    BindClick(_levelButton, *this, &DebugLevelManager::SetLevel);
    BindClick(_stageButton, *this, &DebugLevelManager::SetId);
    BindClick(_resetButton, *this, &DebugLevelManager::Reset);
    BindClick(_runnerButton, *this, &DebugLevelManager::GoToRunner);
    BindClick(_cameraButton, *this, &DebugLevelManager::GoToCamera);
}

void DebugLevelManager::Update() {
    if (Text* status = _statusText.Get(); status && status->GetGameObject().ActiveInHierarchy()) {
        std::string text = Status();
        // The text is built anew each frame while it is visible, but handed over only when it
        // differs, so an unchanged status causes no SetText call.
        if (text != status->GetText()) status->SetText(std::move(text));
    }
}

StageLoopManager* DebugLevelManager::Loop() const { return _stageLoopManager.Get(); }

std::string DebugLevelManager::Status() const {
    const StageLoopManager* loop = Loop();
    if (!loop) return "No stage loop";
    const StageManager* stage = loop->StageInstance();
    std::string text = "Level " + std::to_string(loop->CurrentLevel()) + " plays " +
                       (stage ? stage->GetGameObject().Name() : std::string("nothing"));
    const StageIdFromLevel* mapper = StageIdFromLevel::Singleton.Get();
    // The suffix appears only while a stage choice is on, for example " (stage 12 chosen)" after
    // SetId with 12.
    if (mapper && mapper->IsDebug) text += " (stage " + std::to_string(mapper->DebugId) + " chosen)";
    return text;
}

// Gives the field's number if it lies in min to max, both included, and otherwise logs and returns
// nothing, so callers leave before they change any state. The text in `what` serves only the
// warning.
std::optional<int> DebugLevelManager::ReadField(const char* what, int min) const {
    const DigitField* field = _stageIdField.Get();
    if (!field) {
        Log::Error("DebugLevelManager on " + GetGameObject().Name() + ": _stageIdField is not set");
        return std::nullopt;
    }
    const std::string& text = field->GetText();
    int64_t value = 0;
    // One above the largest stored level, because SetLevel stores the entered number minus one:
    // the highest accepted entry stores exactly kLevel.max. The cast comes before the addition so
    // that the sum is made in 64 bits. SetId shares this upper limit.
    const int64_t max = static_cast<int64_t>(value_bounds::kLevel.max) + 1;
    if (!ParseNumber(text, value) || value < min || value > max) {
        Log::Warning("debug panel: " + std::string(what) + " '" + text + "' is not a whole number in " +
                     std::to_string(min) + ".." + std::to_string(max) + "; nothing changes");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void DebugLevelManager::Rebuild() {
    if (StageLoopManager* loop = Loop()) loop->Init();
}

void DebugLevelManager::Reset() {
    if (StageIdFromLevel* mapper = StageIdFromLevel::Singleton.Get()) mapper->IsDebug = false;
    // Logged before the write, since the message reads the value that is about to be replaced.
    Log::Warning("debug panel: stored cleared level " + std::to_string(ClearedLevel::Value()) + " replaced by 0");
    ClearedLevel::SetValue(0);
    Rebuild();
}

void DebugLevelManager::SetId() {
    const std::optional<int> id = ReadField("stage id", 1);
    if (!id) return;
    StageIdFromLevel* mapper = StageIdFromLevel::Singleton.Get();
    if (!mapper) {
        Log::Error("debug panel: no StageIdFromLevel in the loaded scenes; stage " + std::to_string(*id) +
                   " is not played");
        return;
    }
    // Number and flag are both set before Rebuild, so Init runs with the choice in place. It holds
    // until SetLevel or Reset clears the flag.
    mapper->DebugId = *id;
    mapper->IsDebug = true;
    Rebuild();
}

void DebugLevelManager::SetLevel() {
    const std::optional<int> level = ReadField("level", 1);
    if (!level) return;
    // Drops a stage picked earlier through SetId, which Status would otherwise go on reporting as
    // chosen.
    if (StageIdFromLevel* mapper = StageIdFromLevel::Singleton.Get()) mapper->IsDebug = false;
    Log::Warning("debug panel: stored cleared level " + std::to_string(ClearedLevel::Value()) + " replaced by " +
                 std::to_string(*level - 1));
    // The store holds the level cleared, one below the level entered: 5 stores 4, and 1 stores 0,
    // the same value Reset writes.
    ClearedLevel::SetValue(*level - 1);
    Rebuild();
}

void DebugLevelManager::GoToRunner() { GetWorld().LoadScene(kRunnerScene); }
void DebugLevelManager::GoToCamera() { GetWorld().LoadScene(kCameraScene); }

// With no panel set, this and ClosePanel do nothing.
void DebugLevelManager::OpenPanel() {
    if (GameObject* panel = _panel.Get()) panel->SetActive(true);
}

void DebugLevelManager::ClosePanel() {
    if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

HERD_COMPONENT(DebugLevelManager) {
    r.Field("_stageIdField", &DebugLevelManager::_stageIdField);
    r.Field("_stageLoopManager", &DebugLevelManager::_stageLoopManager);
    r.Field("_panel", &DebugLevelManager::_panel);
    r.Field("_statusText", &DebugLevelManager::_statusText);
    r.Field("_openButton", &DebugLevelManager::_openButton);
    r.Field("_closeButton", &DebugLevelManager::_closeButton);
    r.Field("_levelButton", &DebugLevelManager::_levelButton);
    r.Field("_stageButton", &DebugLevelManager::_stageButton);
    r.Field("_resetButton", &DebugLevelManager::_resetButton);
    r.Field("_runnerButton", &DebugLevelManager::_runnerButton);
    r.Field("_cameraButton", &DebugLevelManager::_cameraButton);
}

}  // namespace herd
