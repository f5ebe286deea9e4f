#pragma once
// The skins of the game are trails: one trail object per skin hangs under the trail
// parent, which follows the herd's leader; only the selected skin's trail is shown.
// Keep-first singleton that lives with the game scene.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "skins/player_skin_set.h"

namespace herd {

class TrailManager : public Component {
public:
    static inline Ref<TrailManager> Singleton;
    // How long the trail stays hidden after ClearTrail.
    static constexpr float kClearDelay = 0.1f;

    void Awake() override;

    // A position in the skin list, which equals the skin's id.
    int Index() const { return _index; }
    // Hides the old skin's trail and shows the new one's.
    void SetIndex(int index);
    const std::vector<PlayerSkinSet>& TrailSets() const { return _trailPrefs; }

    // Hides the shown trail for a moment, so that a stage rebuild draws no streak from
    // the old leader's position to the new one.
    void ClearTrail();
    // The herd calls this every frame with the leader's placement.
    void SetTransformData(const glm::vec3& position, const glm::vec3& eulurAngle);

private:
    HERD_FIELD_ACCESS(TrailManager);

    Routine DelayActive();
    void SetTrailShown(int index, bool shown);

    std::vector<PlayerSkinSet> _trailPrefs;
    Ref<GameObject> _trailParent;
    int _index = 0;
    RoutineHandle _delayActiveCor;
};

}  // namespace herd
