/*
 * Runs one take of the herd video as a two-state switch on `isTapped`. The first tap turns on the
 * second camera and starts GoalRun, which waits, sets the whole herd moving and holds `_running`
 * for the length of the run. The next tap loads the active scene again instead of resetting
 * anything by hand.
 */
#include "promo/movie_sequence_manager.h"

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "promo/click_binding.h"
#include "stage/animal.h"

namespace herd {

void MovieSequenceManager::Awake() {
    if (!_screen)
        Log::Error("MovieSequenceManager on " + GetGameObject().Name() +
                   ": _screen is not set; no tap starts the take");
    BindClick(_screen, *this, &MovieSequenceManager::OnTap);
}

void MovieSequenceManager::OnTap() {
    if (isTapped) {
        GetWorld().LoadScene(GetWorld().ActiveSceneName());
        return;
    }
    isTapped = true;
    if (GameObject* camera = _camera2.Get()) camera->SetActive(true);
    _goalRun = StartCoroutine(GoalRun(kRunSeconds));
}

Routine MovieSequenceManager::GoalRun(float duration) {
    co_await WaitForSeconds(_runDelay);
    Animal* leader = _animals.empty() ? nullptr : _animals.front().Get();
    // Leaving here keeps `_running` false, so IsRunning does not report a run that has no heading.
    if (!leader) {
        Log::Error("MovieSequenceManager on " + GetGameObject().Name() + ": no leader in _animals; nobody runs");
        co_return;
    }
    _running = true;
    // The heading is read once and shared: the same vector for each animal keeps their spacing,
    // where their own headings would spread them out.
    const glm::vec3 velocity = leader->Transform().Forward() * kRunSpeed;
    // Each step over the whole herd before the next, so that all of them start in the same frame.
    for (const Ref<Animal>& a : _animals) {
        if (Animal* animal = a.Get(); animal && animal->rigidbody) animal->rigidbody->SetVelocity(velocity);
    }
    for (const Ref<Animal>& a : _animals) {
        if (Animal* animal = a.Get()) animal->Run();
    }
    for (const Ref<Animal>& a : _animals) {
        Animal* animal = a.Get();
        // As triggers the colliders no longer push each other apart, so animals standing close
        // keep their parallel paths.
        if (herd::Collider* collider = animal ? animal->Collider() : nullptr) collider->isTrigger = true;
    }
    for (const Ref<Animal>& a : _animals) {
        if (Animal* animal = a.Get()) animal->ChangeRunSpeed(kRunAnimationSpeed);
    }
    // Checked once per frame, so the run ends on the first frame at or past `duration`, not at the
    // exact moment.
    const double start = Time::GameTime();
    while (Time::GameTime() - start < duration) co_await NextFrame{};
    _running = false;
}

HERD_COMPONENT(MovieSequenceManager) {
    r.Field("_animals", &MovieSequenceManager::_animals);
    r.Field("_screen", &MovieSequenceManager::_screen);
    r.Field("_camera2", &MovieSequenceManager::_camera2);
    r.Field("_runDelay", &MovieSequenceManager::_runDelay);
    r.Field("isTapped", &MovieSequenceManager::isTapped);
}

}  // namespace herd
