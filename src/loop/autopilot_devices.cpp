// What the autopilot does about the stage devices a route names: it taps removable
// objects where they are drawn and waits for pushers to pull their bars back.
#include <vector>

#include "loop/autopilot.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "platform/render/scene_camera.h"
#include "stage/pusher.h"

namespace herd {

bool Autopilot::HoldForDevices(const AutoplayWaypoint& waypoint, bool& tapped, double since) {
    if (waypoint.tap && !tapped) {
        tapped = true;
        Release();
        TapWorldPoint(*waypoint.tap);
        return true;
    }
    if (!waypoint.untilPushersRest || PushersAtRest()) return false;
    if (world_.Time().time - since > kDeviceHoldLimit) {
        Log::Warning("autoplay: the pushers did not come to rest within " + NumberText(kDeviceHoldLimit) +
                     " s; going on");
        return false;
    }
    Press();
    DragToward(glm::vec2(0.0f));
    return true;
}

bool Autopilot::PushersAtRest() const {
    std::vector<Pusher*> pushers;
    world_.FindObjectsOfType(pushers);
    for (const Pusher* pusher : pushers) {
        if (pusher->IsMoving() || pusher->BarScale() > pusher->MinScale()) return false;
    }
    return true;
}

void Autopilot::TapWorldPoint(glm::vec3 point) {
    const SceneCamera* camera = SceneCamera::Main(world_);
    glm::vec2 screen{0.0f};
    if (!camera || !camera->WorldToScreenPoint(point, screen)) {
        Log::Warning("autoplay: the point to tap at " + NumberText(point) + " is not on screen");
        return;
    }
    Input& input = world_.GetInput();
    input.InjectMove(screen);
    input.InjectDown(screen);
    clickUp_ = screen;  // let go on the next tick
}

}  // namespace herd
