/*
 * Runs a hunter as three routines steered by two flags. MovingTransition loops over the patrol
 * legs; FixedUpdate casts the sight fan and, on a find, raises OnCatchAnimal and starts
 * PutInTransition, whose _isCatching flag holds both the patrol and the looking until it ends.
 * Touching an electrified floor sets _isDead for good and starts Death, which stops the patrol,
 * plays out the burning and removes the component.
 */
#include "stage/hunter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/haptic_active_manager.h"
#include "foundation/sound_active_manager.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/art.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sight_sector.h"
#include "stage/animal.h"
#include "stage/electrical.h"

namespace herd {

HERD_COMPONENT(Hunter) {
    r.Field("_sight", &Hunter::_sight);
    r.Field("_sightAngle", &Hunter::_sightAngle);
    r.Field("_sightDistance", &Hunter::_sightDistance);
    r.Field("_animator", &Hunter::_animator);
    r.Field("hunterMesh", &Hunter::hunterMesh);
    r.Field("burntMaterial", &Hunter::burntMaterial);
    r.Field("_moveDatas", &Hunter::_moveDatas);
}

namespace {

// e / d clamped to 0..1; a leg of no length is over at once.
float Progress(float e, float d) { return d > 0.0f ? std::clamp(e / d, 0.0f, 1.0f) : 1.0f; }

// A triangle wave between 0 and 0.01 that repeats every 2/15 s: t = 0 gives 0.01, t = 1/15 gives a
// = 1 and so 0, and t = 2/15 is back at 0.01.
float Shake(float t) {
    const float a = 15.0f * t;
    return 0.01f * std::abs(a - 2.0f * std::floor(a / 2.0f) - 1.0f);
}

// Kept as a double so that callers subtract two times first and narrow only the small difference
// to float; a long-running clock would lose precision otherwise.
double Now(const Component& c) { return c.GetWorld().Time().time; }

// Herd followers, and the leader on its goal run, are trigger volumes: sight finds them
// like any animal, and looks through the stage's other triggers (cage and goal volumes,
// fields, buttons). Solid colliders still hide what lies behind them.
// An animal already carried off by another hunter is looked through: catching it twice
// would count one loss twice.
bool SeenTrigger(const Collider& trigger) {
    const Animal* animal = trigger.GetGameObject().GetComponent<Animal>();
    return animal != nullptr && !animal->IsCarried();
}

bool OnAnAnimal(const Collider& collider) { return collider.GetGameObject().GetComponent<Animal>() != nullptr; }

}  // namespace

glm::vec3 HunterMoveData::PosTo() const {
    if (const GameObject* marker = _posTo.Get()) return marker->GetTransform().Position();
    return glm::vec3(0.0f);
}

void Hunter::Start() {
    _transform = &GetTransform();
    const std::string& name = GetGameObject().Name();
    for (size_t i = 0; i < _moveDatas.size(); ++i) {
        if (_moveDatas[i].MoveType == MoveType::WalkTo && !_moveDatas[i].HasPosTo()) {
            Log::Error("Hunter on \"" + name + "\": leg " + std::to_string(i) +
                       " walks to no marker (_posTo is empty); the hunter stands through it");
        }
    }
    if (GameObject* sightObject = SightObject()) {
        _sightTr = &sightObject->GetTransform();
        // Multiplies the scale the object already has, so this must run only once per hunter. A
        // _sightAngle of 90 then fills 90 / 360 = a quarter of the disc, turned by 45 degrees.
        _sightTr->SetLocalScale(_sightTr->LocalScale() * _sightDistance);
        _sight->SetFillAmount(static_cast<float>(_sightAngle) / 360.0f);
        _sightTr->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(_sightAngle) * 0.5f));
    }
    _movingCor = StartCoroutine(MovingTransition());
}

namespace {

// The turn of each whole degree of a fan, worked out once: the same values as on the spot.
const glm::quat& FanTurn(int degrees) {
    static const std::array<glm::quat, 361> turns = [] {
        std::array<glm::quat, 361> t;
        // Index d + 180 shifts the range to 0..360: -180 is stored at 0, straight ahead at 180 and
        // +180 at 360.
        for (int d = -180; d <= 180; ++d) t[d + 180] = EulerToQuat(glm::vec3(0.0f, static_cast<float>(d), 0.0f));
        return t;
    }();
    return turns[std::clamp(degrees, -180, 180) + 180];
}

}  // namespace

Animal* Hunter::Look() {
    const glm::vec3 forward = _transform->Forward() * _sightDistance;
    const glm::vec3 origin = _transform->Position() + glm::vec3(0.0f, 0.1f, 0.0f);
    // Mostly no animal is anywhere near, and then no ray of the fan can meet one.
    if (!Physics::AnyColliderWithinReach(GetWorld(), origin, _sightDistance, OnAnAnimal)) return nullptr;
    // An angle of 90 gives last = 45. Leaving out k = 1, that makes 45 rays a degree apart: k = 2
    // is +1, k = 3 is -1, and so on to k = 44 at +22 and k = 45 at -22.
    const int last = _sightAngle / 2;
    _fan.clear();
    for (int k = 0; k <= last; ++k) {
        // The sequence runs 0, 0, +1, -1, ...: the second straight-ahead ray would meet what
        // the first met, so it is not cast again.
        if (k == 1) continue;
        const int half = k / 2;
        const int theta = k % 2 == 0 ? half : -half;
        // FanTurn clamps to its table, so a wider angle is computed here; taken from the table it
        // would repeat the ray at 180 degrees.
        _fan.push_back((theta >= -180 && theta <= 180 ? FanTurn(theta)
                                                      : EulerToQuat(glm::vec3(0.0f, static_cast<float>(theta), 0.0f))) *
                       forward);
    }
    Animal* seen = nullptr;
    // Nor when the animals near stand outside the angle the fan sweeps.
    Physics::RaycastFanWithTriggers(GetWorld(), origin, _fan, _sightDistance, SeenTrigger, OnAnAnimal,
                                    [&seen](size_t, const RaycastHit& hit) {
                                        // A ray stopped by something solid that is no animal
                                        // leaves seen null, so what stands behind that obstacle is
                                        // not reported.
                                        if (hit.gameObject) seen = hit.gameObject->GetComponent<Animal>();
                                        return seen != nullptr;
                                    });
    return seen;
}

void Hunter::FixedUpdate() {
    if (_isDead || _isCatching) return;
    // Integer division makes -1 / 2 equal 0, so angles from -1 to 1 still cast the one ray
    // straight ahead; from -2 down the fan would be empty.
    if (_sightAngle < -1) return;
    if (!_transform) return;
    if (Animal* animal = Look()) {
        // Taken before the event is raised, because the plain pointer cannot tell afterwards
        // whether the animal still exists.
        Ref<Animal> seen(*animal);
        SoundActiveManager::PlayEffect(SoundEffect::Catch);
        OnCatchAnimal.Raise(*animal);
        // A listener may have destroyed it on the spot.
        if (Animal* still = seen.Get()) PutIn(*still);
    }
}

void Hunter::PutIn(Animal& animal) {
    // Set here rather than left to the routine, so the next physics step cannot catch a second
    // animal. The times below are 0.4 s to draw the animal in, 0.8 s to lift and shrink it and 1 s
    // of rest, so the hunter looks again after roughly 2.2 s.
    _isCatching = true;
    if (HapticActiveManager* haptics = HapticActiveManager::Singleton.Get()) haptics->Impact();
    StartCoroutine(PutInTransition(Ref<Animal>(animal), 0.4f, 0.8f, 1.0f));
}

void Hunter::OnTriggerEnter(Collider& other) {
    if (_isDead) return;
    Electrical* floor = Electrical::FindFor(other);
    if (!floor) return;
    // Set before the routine starts, so touching a second field collider while dying adds no more
    // smoke and no second Death. The floor's own Death() pause is not consulted: it spares
    // animals, not hunters.
    _isDead = true;
    floor->CreateSmokeEffect(GetTransform());
    StartCoroutine(Death());
}

GameObject* Hunter::SightObject() const {
    if (SightSector* sight = _sight.Get()) return &sight->GetGameObject();
    return nullptr;
}

void Hunter::SetSightVisible(bool visible) {
    if (GameObject* sightObject = SightObject()) sightObject->SetActive(visible);
}

void Hunter::PlayState(const char* state) {
    if (Animator* animator = _animator.Get()) animator->Play(state);
}

// Writes start only for a walk, and leaves target alone when there is nothing to turn toward.
// Callers pass the current rotation in target, so such a leg keeps the hunter facing as it does.
void Hunter::AimLeg(const HunterMoveData& leg, glm::quat& target, glm::vec3& start) const {
    switch (leg.MoveType) {
        case MoveType::Top: target = EulerToQuat(glm::vec3(0.0f, 0.0f, 0.0f)); break;
        case MoveType::Bottom: target = EulerToQuat(glm::vec3(0.0f, 180.0f, 0.0f)); break;
        case MoveType::Left: target = EulerToQuat(glm::vec3(0.0f, -90.0f, 0.0f)); break;
        case MoveType::Right: target = EulerToQuat(glm::vec3(0.0f, 90.0f, 0.0f)); break;
        case MoveType::WalkTo: {
            start = _transform->Position();
            const glm::vec3 toMarker = leg.HasPosTo() ? leg.PosTo() - start : glm::vec3(0.0f);
            // Compares the squared length, so a marker within a millionth of a unit counts as
            // reached; a direction that short gives no usable rotation.
            if (glm::dot(toMarker, toMarker) > 1e-12f) target = LookRotation(toMarker);
            break;
        }
    }
}

Routine Hunter::MovingTransition() {
    if (_moveDatas.empty()) {
        co_await NextFrame();
        co_return;
    }
    size_t i = 0;
    // The first leg is aimed after its delay, the later ones before theirs, so a later walk
    // measures from where the hunter stood as the previous leg ended.
    co_await WaitForSeconds(_moveDatas[0].Delay);

    float duration = _moveDatas[i].Duration;
    float elapsed = 0.0f;
    glm::quat from = _transform->Rotation();
    glm::quat to = from;
    glm::vec3 start(0.0f);
    AimLeg(_moveDatas[i], to, start);
    if (_moveDatas[i].MoveType == MoveType::WalkTo) PlayState("Walk");
    co_await EndOfFrame();

    for (;;) {
        bool paused = false;
        for (;;) {
            if (_isCatching) {
                paused = true;
                // Time spent catching is not added to elapsed, so the leg does not run out while
                // the hunter is busy.
                co_await EndOfFrame();
                continue;
            }
            if (paused) {
                // The hunter turned toward its catch; the rest of the leg starts from
                // there with only the time that was left.
                from = _transform->Rotation();
                duration -= elapsed;
                paused = false;
            }
            const float dt = GetWorld().Time().deltaTime;
            elapsed += dt;
            const HunterMoveData& leg = _moveDatas[i];
            if (leg.MoveType == MoveType::WalkTo) {
                // The turn toward the marker takes 0.4 s however long the walk lasts, and goes on
                // while the hunter already moves.
                _transform->SetRotation(Nlerp(from, to, elapsed / 0.4f));
                if (leg.HasPosTo()) {
                    // At most the whole walk in one frame, however short the leg.
                    const float step = duration > 0.0f ? std::min(1.0f, dt / duration) : 1.0f;
                    // Adds this frame's share of the whole walk: on a 2 s leg a frame of 0.02 s
                    // moves a hundredth of the way. The marker is read anew each frame, while
                    // start stays fixed for the leg.
                    _transform->SetPosition(_transform->Position() + (leg.PosTo() - start) * step);
                }
            } else {
                _transform->SetRotation(Nlerp(from, to, Progress(elapsed, duration)));
            }
            // Tested after the pose is applied, so even a leg of zero duration gets its full turn
            // or walk before it ends.
            if (elapsed > duration) break;
            co_await EndOfFrame();
        }

        i = (i + 1) % _moveDatas.size();
        from = _transform->Rotation();
        to = from;
        AimLeg(_moveDatas[i], to, start);
        PlayState("Idle");
        co_await WaitForSeconds(_moveDatas[i].Delay);
        duration = _moveDatas[i].Duration;
        elapsed = 0.0f;
        if (_moveDatas[i].MoveType == MoveType::WalkTo) PlayState("Walk");
    }
}

// Draws the animal to a point before the hunter, then lifts it into the hunter while shrinking it,
// and hides it. The Ref is resolved again after each wait, since the animal may be destroyed in
// between; the routine then skips the rest of the carrying but still rests and clears _isCatching,
// without which the patrol would stay paused.
Routine Hunter::PutInTransition(Ref<Animal> animal, float duration1, float duration2, float endOffset) {
    SetSightVisible(false);
    if (Animal* a = animal.Get()) {
        Transform& animalTr = a->GetTransform();
        // Must come before p1 is worked out, which uses the new forward direction.
        _transform->LookAt(animalTr.Position());
        // From here SeenTrigger looks past this animal, for which its collider must also be a
        // trigger: a solid one would still stop other hunters' rays.
        a->SetCarried();
        if (Collider* collider = a->Collider()) collider->isTrigger = true;
        double start = Now(*this);
        const glm::vec3 p0 = animalTr.Position();
        const glm::vec3 p1 = _transform->Position() + glm::vec3(0.0f, 0.1f, 0.0f) + 0.1f * _transform->Forward();
        const glm::vec3 s0 = animalTr.LocalScale();

        for (;;) {
            co_await NextPhysicsStep();
            a = animal.Get();
            if (!a) break;
            const float e = static_cast<float>(Now(*this) - start);
            a->GetTransform().SetPosition(p0 + (p1 - p0) * std::clamp(e / duration1, 0.0f, 1.0f));
            if (e > duration1) break;
        }

        if (animal) {
            PlayState("PutIn");
            start = Now(*this);
            for (;;) {
                co_await NextPhysicsStep();
                a = animal.Get();
                if (!a) break;
                const float e = static_cast<float>(Now(*this) - start);
                const float c = std::clamp(e / duration2, 0.0f, 1.0f);
                // Read again each step because the hunter can move meanwhile, for instance while
                // it shakes in Death. Halfway, at 0.4 of 0.8 s, the animal is midway between p1
                // and h at half its size.
                const glm::vec3 h = _transform->Position() + glm::vec3(0.0f, 0.1f, 0.0f);
                Transform& tr = a->GetTransform();
                tr.SetPosition(p1 + (h - p1) * c);
                tr.SetLocalScale(s0 * (1.0f - c));
                if (e > duration2) break;
            }
        }
        if (Animal* carried = animal.Get()) carried->GetGameObject().SetActive(false);
    }
    co_await WaitForSeconds(endOffset);
    _isCatching = false;
    // A hunter that died meanwhile stays blind; its own death routine is on the way out.
    if (_isDead) co_return;
    PlayState("Idle");
    SetSightVisible(true);
}

Routine Hunter::Death() {
    const glm::vec3 p = _transform->Position();
    const glm::quat r = _transform->Rotation();
    // Stopped first, because the patrol would otherwise go on writing position and rotation over
    // the shake and the fall.
    StopCoroutine(_movingCor);
    PlayState("Idle");
    SetSightVisible(false);
    float t = 0.0f;
    _transform->SetPosition(p + glm::vec3(Shake(t), 0.0f, 0.0f));
    co_await NextFrame();
    for (;;) {
        t += GetWorld().Time().deltaTime;
        if (t >= 0.5f) break;
        _transform->SetPosition(p + glm::vec3(Shake(t), 0.0f, 0.0f));
        co_await NextFrame();
    }

    if (MeshRenderer* mesh = hunterMesh.Get()) {
        // Sized to the present slot count, so each submesh turns burnt and none keeps its old
        // material.
        mesh->SetMaterials(std::vector<MaterialPtr>(mesh->SharedMaterials().size(), burntMaterial));
    }
    t = 0.0f;
    while (t < 1.0f) {
        _transform->SetRotation(r * EulerToQuat(glm::vec3(-90.0f * t, 0.0f, 0.0f)));
        _transform->SetPosition(p + glm::vec3(0.0f, 0.05f * t, 0.0f));
        co_await NextFrame();
        // Twice the frame time, so the fall takes half a second; at t = 0.5 the body is tilted by
        // 45 degrees and raised by 0.025.
        t += 2.0f * GetWorld().Time().deltaTime;
    }
    // The loop ends once t reaches 1, before drawing that pose, so the full tilt is set here.
    _transform->SetRotation(r * EulerToQuat(glm::vec3(-90.0f, 0.0f, 0.0f)));
    // The burnt body stays where it fell.
    GetWorld().Destroy(*this);
}

}  // namespace herd
