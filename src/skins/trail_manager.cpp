/*
 * Shows one trail out of a list and moves their common parent. SetIndex, ClearTrail and the
 * delayed DelayActive all switch trails through SetTrailShown, which checks the position, and they
 * share _index as the current choice.
 */
#include "skins/trail_manager.h"

#include <string>

#include "foundation/singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace herd {

void TrailManager::Awake() { RegisterKeepFirst(*this, Singleton); }

void TrailManager::SetTrailShown(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(_trailPrefs.size())) {
        Log::Error("TrailManager: no skin at position " + std::to_string(index) + " of " +
                   std::to_string(_trailPrefs.size()));
        return;
    }
    if (GameObject* trail = _trailPrefs[static_cast<size_t>(index)].Trail.Get()) trail->SetActive(shown);
}

void TrailManager::SetIndex(int index) {
    // The old trail must be hidden while _index still points to it.
    SetTrailShown(_index, false);
    _index = index;
    SetTrailShown(_index, true);
}

void TrailManager::ClearTrail() {
    if (_index < 0 || _index >= static_cast<int>(_trailPrefs.size())) {
        // Returning here keeps the delayed step from logging the same bad position again.
        SetTrailShown(_index, false);  // logs the bad position
        return;
    }
    SetTrailShown(_index, false);
    // A second call during the wait replaces the pending one, so the 0.1 s starts over and a
    // single reappearance follows.
    RestartCoroutine(_delayActiveCor, DelayActive());
}

Routine TrailManager::DelayActive() {
    co_await WaitForSeconds(kClearDelay);
    // The skin may have changed meanwhile; only the selected one comes back.
    SetTrailShown(_index, true);
}

void TrailManager::SetTransformData(const glm::vec3& position, const glm::vec3& eulurAngle) {
    GameObject* parent = _trailParent.Get();
    if (!parent) return;
    parent->GetTransform().SetPosition(position);
    parent->GetTransform().SetEulerAngles(eulurAngle);
}

HERD_COMPONENT(TrailManager) {
    r.Field("_trailPrefs", &TrailManager::_trailPrefs);
    r.Field("_trailParent", &TrailManager::_trailParent);
    r.Field("_index", &TrailManager::_index);
}

}  // namespace herd
