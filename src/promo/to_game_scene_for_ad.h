#pragma once
// A button of the recording scenes that opens the game scene made for recording: a click
// on the button on its own object loads it.
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace herd {

class ToGameSceneForAd : public Component {
public:
    static constexpr char kScene[] = "GameSceneForAd";

    void Start() override;
    void GoToGameSceneForAd();
};

}  // namespace herd
