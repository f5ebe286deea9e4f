#pragma once
// The debug panel of the game scene (built only for `herd --debug`): jumps to a level,
// plays a chosen stage, starts over from level 1, and opens the run game or the animal
// camera scene. The number typed in `_stageIdField` is a level for the level button and
// a stage id for the stage button.
//
// A level jump stores the cleared level before it, as a clear would, and then plays the
// level through the stage list like any other; the stage button makes every level play
// that stage id (the mapper's debug mode) until a level jump or Reset leaves it again.
// Coins and skins are never touched. Text that is not a whole number in range is named
// in a warning and changes nothing.
//
// `_stageLoopManager` is the game scene's loop; the panel is laid over that scene from a
// template of its own, so when unset the loop in the loaded scenes is used.
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"

namespace herd {

class DigitField;
class StageLoopManager;

class DebugLevelManager : public Component {
public:
    static constexpr char kRunnerScene[] = "RunnerSceneForAd";
    static constexpr char kCameraScene[] = "AnimalCameraScene";

    void Start() override;
    void Update();

    // Level 1 again.
    void Reset();
    // Every level plays the stage id typed in the field.
    void SetId();
    // Plays the level typed in the field.
    void SetLevel();
    void GoToRunner();
    void GoToCamera();
    void OpenPanel();
    void ClosePanel();

    // What the panel says about the stage on screen: "Level 20 plays Stage_011".
    std::string Status() const;
    // The field's text as a whole number from `min` on, or nothing with a warning naming it as `what`.
    std::optional<int> ReadField(const char* what, int min) const;

private:
    HERD_FIELD_ACCESS(DebugLevelManager);

    StageLoopManager* Loop() const;
    void Rebuild();

    Ref<DigitField> _stageIdField;
    Ref<StageLoopManager> _stageLoopManager;
    Ref<GameObject> _panel;
    Ref<Text> _statusText;
    Ref<Button> _openButton;
    Ref<Button> _closeButton;
    Ref<Button> _levelButton;
    Ref<Button> _stageButton;
    Ref<Button> _resetButton;
    Ref<Button> _runnerButton;
    Ref<Button> _cameraButton;
};

}  // namespace herd
