/*
 * Steers a herd: touches set the leader's velocity, and the followers are placed along the track
 * it leaves. Update runs MoveFormation, which records the leader's poses in _positions and walks
 * back through them animal by animal. _animalQueue holds the herd, leader first, and
 * _animalAddQueue holds freed animals still flying to the tail. Losses end in AfterLoss, which
 * names a new leader or raises OnEmptyAnimal. The leader's contacts work cages, keys, doors and
 * shrinking, while electrical floors are checked for followers too.
 */
#include "stage/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/remote_config_data_store.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "stage/animal.h"
#include "stage/cage.h"
#include "stage/electrical.h"
#include "stage/locked_door.h"
#include "stage/locked_door_key.h"
#include "stage/small_obj.h"
#include "skins/trail_manager.h"
#include "ui/drag_handler.h"

namespace herd {

HERD_COMPONENT(PlayerController) {
    r.Field("_animalQueue", &PlayerController::_animalQueue);
    r.Field("_dragHandler", &PlayerController::_dragHandler);
    r.Field("speed", &PlayerController::speed);
    r.Field("_headerMarker", &PlayerController::_headerMarker);
    r.Field("sizeRate", &PlayerController::sizeRate);
    r.Field("animalsSpace", &PlayerController::animalsSpace);
    r.Field("forwardSensiRateList", &PlayerController::forwardSensiRateList);
    r.Field("backSensiRateList", &PlayerController::backSensiRateList);
}

namespace {

constexpr float kMaxDragLength = 100.0f;
constexpr float kMarkerHeight = 0.005f;
constexpr float kFlightSeconds = 0.6f;
constexpr float kTailGap = 0.04f;
constexpr float kHopHeight = 0.2f;
constexpr float kSmallRate = 0.6f;
// A stage's track at 60 frames a second for about four minutes of touching, so a stage
// never reallocates it in play.
constexpr size_t kTrackReserve = 16384;

bool Contains(const std::vector<Ref<Animal>>& list, const Animal* animal) {
    return std::any_of(list.begin(), list.end(), [animal](const Ref<Animal>& a) { return a.Get() == animal; });
}

}  // namespace

void PlayerController::Start() {
    if (!_dragHandler) _dragHandler = Ref<DragHandler>(GetWorld().FindObjectOfType<DragHandler>());
    if (DragHandler* drag = _dragHandler.Get()) {
        _observers.push_back(drag->OnTouchStart().Subscribe([this](const glm::vec3& p) { OnTouchStart(p); }));
        _observers.push_back(drag->OnTouchMove().Subscribe([this](const glm::vec3& p) { OnTouchMove(p); }));
        _observers.push_back(drag->OnTouchEnd().Subscribe([this](const glm::vec3& p) { OnTouchEnd(p); }));
    } else {
        Log::Error("PlayerController on \"" + GetGameObject().Name() +
                   "\" found no DragHandler; the herd cannot be steered");
    }

    const size_t listed = _animalQueue.size();
    // Empty entries go before anything else, since the code below dereferences the queue without
    // checking.
    std::erase_if(_animalQueue, [](const Ref<Animal>& a) { return !a; });
    if (_animalQueue.size() != listed) {
        Log::Error("PlayerController on \"" + GetGameObject().Name() +
                   "\": " + std::to_string(listed - _animalQueue.size()) +
                   " entries of _animalQueue name no animal; they are left out");
    }
    if (_animalQueue.empty()) {
        Log::Error("PlayerController on \"" + GetGameObject().Name() +
                   "\": _animalQueue is empty; the herd has no leader");
        return;
    }

    _positions.reserve(kTrackReserve);
    Animal& leader = *_animalQueue[0];
    Ref<PlayerController> self(this);
    // The leader gets two listeners, this one for stage objects and the one from ListenToAnimal
    // for electrical floors.
    leader.OnTriggerEnt += [self](Collider& other) {
        if (PlayerController* pc = self.Get()) pc->OnTopAnimalTriggerEnt(other);
    };
    for (const Ref<Animal>& animal : _animalQueue) ListenToAnimal(*animal);
    leader.SetActive(true);
    leader.Run();
    // Starting point for the distance MoveFormation measures; without it the first run speed would
    // come from an unrelated position.
    _headAnimalPos = leader.Transform().Position();
}

void PlayerController::OnDestroy() {
    // These subscriptions capture a plain this, so they must end before the controller does.
    for (const Subscription& s : _observers) s.Dispose();
}

// Locking makes the touch handlers return early and leaves run speeds as they are. It does not
// change the velocity the leader already has.
void PlayerController::SetLockState(bool locking) {
    _isLocking = locking;
    if (GameObject* marker = _headerMarker.Get()) marker->SetActive(!locking);
}

// Half the body plus the gap, scaled. With size 0.2, animalsSpace 0.1 and sizeRate 1 this is 0.2;
// once the herd has shrunk, sizeRate is 0.6 and it is 0.12.
float PlayerController::GetInterval(float size) const { return (size * 0.5f + animalsSpace) * sizeRate; }

glm::vec3 PlayerController::GetScreenDirection(glm::vec3 vector) {
    const float length = glm::length(vector);
    // A zero vector has no direction, and dividing by its length would give NaN.
    if (length <= 0.0f) return glm::vec3(0.0f);
    // Keeps the direction and caps the length: a drag of 250 becomes 100, one of 40 stays 40.
    return vector / length * std::min(length, kMaxDragLength);
}

// ---- touches ----

void PlayerController::OnTouchStart(const glm::vec3& position) {
    if (_isLocking) return;
    _startPos = position;
    isTouching = true;
}

// Needs both lists to be non-empty, as the fallback is column 0; OnTouchMove checks that first.
size_t PlayerController::SensitivityColumn() {
    const RemoteConfigDataStore* remote = RemoteConfigDataStore::Instance();
    const int type = remote ? remote->SensitiveType.Value : 0;
    // The shorter list sets the limit, so the index fits both. With 3 and 2 entries, type 2 falls
    // back to column 0.
    const size_t columns = std::min(forwardSensiRateList.size(), backSensiRateList.size());
    if (type >= 0 && static_cast<size_t>(type) < columns) return static_cast<size_t>(type);
    if (!_warnedSensitiveType) {
        _warnedSensitiveType = true;
        Log::Warning("SensitiveType " + std::to_string(type) + " has no sensitivity column; using column 0");
    }
    return 0;
}

void PlayerController::OnTouchMove(const glm::vec3& position) {
    if (_isLocking) return;
    isTouching = true;
    DropLostAnimals();
    if (_animalQueue.empty()) return;
    float forwardRate = 1.0f;
    float backRate = kMaxDragLength;
    if (!forwardSensiRateList.empty() && !backSensiRateList.empty()) {
        const size_t column = SensitivityColumn();
        forwardRate = forwardSensiRateList[column];
        backRate = backSensiRateList[column];
    }
    const glm::vec3 v = GetScreenDirection((position - _startPos) * forwardRate);
    // Past backRate the touch origin is pulled to within 100 of the finger. A raw drag of 250
    // leaves it 100 behind, so turning back takes effect sooner; a raw drag of 80 leaves it in
    // place.
    if (glm::length(v) > backRate) _startPos = position - GetScreenDirection(position - _startPos);

    Animal& leader = *_animalQueue[0];
    // Screen y drives world z. A drag of (30, 40) at speed 0.02 gives a velocity of (0.6, 0, 0.8).
    if (Rigidbody* body = leader.rigidbody.Get()) body->SetVelocity(glm::vec3(v.x * speed, 0.0f, v.y * speed));
    const glm::vec3 heading = ScreenToWorldDirection(v);
    // A zero heading cannot be faced, so the leader keeps its last rotation.
    if (heading != glm::vec3(0.0f)) leader.Transform().SetForward(heading);
}

void PlayerController::OnTouchEnd(const glm::vec3& /*position*/) {
    DropLostAnimals();
    if (_animalQueue.empty() || _isLocking) return;
    if (Rigidbody* body = _animalQueue[0]->rigidbody.Get()) body->SetVelocity(glm::vec3(0.0f));
    // MoveFormation now returns before recording, so the track does not grow between touches.
    isTouching = false;
    for (const Ref<Animal>& animal : _animalQueue) animal->ChangeRunSpeed(0.0f);
}

// ---- formation ----

void PlayerController::Update() {
    // Runs first, so that the leader and every follower used below exist.
    DropLostAnimals();
    if (_animalQueue.empty()) return;
    const glm::vec3 p = _animalQueue[0]->Transform().Position();
    const glm::vec3 markerPos(p.x, kMarkerHeight, p.z);
    if (GameObject* marker = _headerMarker.Get()) marker->GetTransform().SetPosition(markerPos);
    MoveFormation();
    if (TrailManager* trail = TrailManager::Singleton.Get()) {
        trail->SetTransformData(markerPos, _animalQueue[0]->Transform().EulerAngles());
    }
}

void PlayerController::MoveFormation() {
    if (_animalQueue.empty()) return;
    const float step = GetWorld().Time().fixedDeltaTime;
    Animal& leader = *_animalQueue[0];
    herd::Transform& leaderTransform = leader.Transform();
    const glm::vec3 leaderPos = leaderTransform.Position();
    // Distance since the last call over the fixed step, doubled: 0.02 units in a step of 0.02
    // gives 2.
    if (!_isLocking) leader.ChangeRunSpeed(2.0f * glm::distance(leaderPos, _headAnimalPos) / step);
    // Updated before the touch check, so the next distance covers one call even when no finger is
    // down.
    _headAnimalPos = leaderPos;
    if (!isTouching) return;

    if (!_positions.empty()) {
        _longestTrackStep = std::max(_longestTrackStep, glm::distance(_positions.back().position, leaderPos));
    }
    _positions.push_back({leaderPos, leaderTransform.Rotation()});
    // The search starts again from the newest point on each pass. It then carries on from animal
    // to animal, so the loop leaves the tail's index here, and MoveToTailFromCage looks for its
    // landing point from there.
    _lastIndex = static_cast<int>(_positions.size()) - 1;
    for (size_t i = 1; i < _animalQueue.size(); ++i) {
        Animal& follower = *_animalQueue[i];
        // Already this pass's position, because the animal ahead was placed one turn earlier.
        const glm::vec3 ahead = _animalQueue[i - 1]->Transform().Position();
        // When the track is still too short for this follower, it and those behind it stay where
        // they are.
        _lastIndex = FindTrackIndex(_lastIndex, ahead, follower.Size());
        // Index 0, the oldest point, is never used.
        if (_lastIndex <= 0) break;
        const TrackPoint& point = _positions[static_cast<size_t>(_lastIndex)];
        herd::Transform& t = follower.Transform();
        const glm::vec3 old = t.Position();
        t.SetPositionAndRotation(point.position, point.rotation);
        if (!_isLocking) follower.ChangeRunSpeed(2.0f * glm::distance(point.position, old) / step);
    }
}

// ---- joining and leaving ----

Routine PlayerController::MoveToTailFromCage(Ref<Animal> animal) {
    if (!animal || _animalQueue.empty()) co_return;
    _animalAddQueue.push_back(animal);
    const double start = GetWorld().Time().time;
    const auto tailSpot = [](Animal& tail) {
        herd::Transform& t = tail.Transform();
        return t.Position() - kTailGap * t.Forward();
    };
    // Taken now, while a tail is sure to exist; used at the end if the animal becomes leader in
    // flight.
    const glm::vec3 fallback = tailSpot(*_animalQueue.back());
    const float size = animal->Size();

    co_await EndOfFrame{};
    while (true) {
        Animal* flier = animal.Get();
        if (!flier) {
            // The animal was destroyed in flight, so only its empty reference is left to clear.
            std::erase_if(_animalAddQueue, [](const Ref<Animal>& a) { return !a; });
            co_return;
        }
        // AfterLoss takes a flier off this list when it makes it leader, which ends the flight
        // here.
        if (!Contains(_animalAddQueue, flier)) break;
        DropLostAnimals();
        if (_animalQueue.empty()) break;
        const float elapsed = static_cast<float>(GetWorld().Time().time - start);
        if (elapsed > kFlightSeconds) break;

        Animal& tail = *_animalQueue.back();
        // Worked out anew each frame because the tail keeps moving. The spot behind the tail
        // serves until the track offers a point.
        glm::vec3 target = tailSpot(tail);
        if (_lastIndex > 0) {
            const int index = FindTrackIndex(_lastIndex, tail.Transform().Position(), size);
            if (index >= 0) target = _positions[static_cast<size_t>(index)].position;
        }
        const float t = std::clamp(elapsed / kFlightSeconds, 0.0f, 1.0f);
        const float hop = std::sin(elapsed * 3.14f / kFlightSeconds);
        herd::Transform& ft = flier->Transform();
        const glm::vec3 current = ft.Position();
        // Covers a growing share of the distance left, not of the whole path. At 0.3 s t is 0.5
        // and hop is about 1, so the animal goes half the remaining way and is lifted by 0.2.
        ft.SetPosition(current + (target - current) * t + glm::vec3(0.0f, kHopHeight * hop, 0.0f));
        ft.LookAt(tail.Transform().Position());
        co_await EndOfFrame{};
    }

    // Each break above comes after the null check of the same step with no await between them, so
    // the animal still exists.
    Animal& joined = *animal;
    joined.Run();
    if (herd::Collider* collider = joined.Collider()) collider->SetEnabled(true);
    // The shrinking reached only animals in the queue at that time, so a later one catches up
    // here.
    if (isSmall) joined.BecomeSmaller();
    ListenToAnimal(joined);
    // A flier made leader is already in _animalQueue, and a second push would list it twice. It is
    // set down at the fallback spot instead.
    if (Contains(_animalAddQueue, &joined)) {
        _animalQueue.push_back(animal);
    } else {
        joined.Transform().SetPosition(fallback);
    }
    std::erase_if(_animalAddQueue, [&joined](const Ref<Animal>& a) { return a.Get() == &joined; });
}

void PlayerController::RemoveAnimal(Animal& animal) {
    const auto it = std::find_if(_animalQueue.begin(), _animalQueue.end(),
                                 [&animal](const Ref<Animal>& a) { return a.Get() == &animal; });
    // An animal that is not in the herd changes nothing, so the empty herd is reported once.
    if (it == _animalQueue.end()) return;
    bool leaderLost = it == _animalQueue.begin();
    _animalQueue.erase(it);
    // The next in line may have been destroyed as well. An empty front then means that the animal
    // moving up still has to be given the lead.
    if (!_animalQueue.empty() && !_animalQueue.front()) leaderLost = true;
    std::erase_if(_animalQueue, [](const Ref<Animal>& a) { return !a; });
    AfterLoss(leaderLost);
}

void PlayerController::DropLostAnimals() {
    // Also true for an empty queue, so front() below has an entry to read.
    if (std::all_of(_animalQueue.begin(), _animalQueue.end(), [](const Ref<Animal>& a) { return bool(a); })) return;
    const bool leaderLost = !_animalQueue.front();
    std::erase_if(_animalQueue, [](const Ref<Animal>& a) { return !a; });
    AfterLoss(leaderLost);
}

// Expects a queue already cleared of empty entries. If animals remain, the first takes over when
// the leader was lost; if none do, a flier is called in, and only without one is the herd reported
// empty.
void PlayerController::AfterLoss(bool leaderLost) {
    if (leaderLost && !_animalQueue.empty()) TakeLead(*_animalQueue[0]);
    if (!_animalQueue.empty()) return;

    std::erase_if(_animalAddQueue, [](const Ref<Animal>& a) { return !a; });
    if (_animalAddQueue.empty()) {
        if (GameObject* marker = _headerMarker.Get()) marker->SetActive(false);
        OnEmptyAnimal.Raise();
        return;
    }
    // The first freed animal still in the air takes over; its flight ends at its next step.
    Ref<Animal> flier = _animalAddQueue.front();
    _animalAddQueue.erase(_animalAddQueue.begin());
    _animalQueue.push_back(flier);
    TakeLead(*flier);
}

void PlayerController::TakeLead(Animal& animal) {
    // The leader is driven by velocity instead of being placed on the track, and a trigger
    // collider would not be stopped by anything.
    if (herd::Collider* collider = animal.Collider()) collider->isTrigger = false;
    Ref<PlayerController> self(this);
    animal.OnTriggerEnt += [self](Collider& other) {
        if (PlayerController* pc = self.Get()) pc->OnTopAnimalTriggerEnt(other);
    };
}

// Call once per animal, as each call adds another listener. Both references are checked because
// either side may be gone when the event comes.
void PlayerController::ListenToAnimal(Animal& animal) {
    Ref<PlayerController> self(this);
    Ref<Animal> target(animal);
    animal.OnTriggerEnt += [self, target](Collider& other) {
        PlayerController* pc = self.Get();
        Animal* a = target.Get();
        if (pc && a) pc->OnAnimalTriggerEnt(other, *a);
    };
}

// ---- contacts ----

void PlayerController::OnTopAnimalTriggerEnt(Collider& other) {
    // The first handler that returns true uses up the contact, so one collider has one effect at
    // most.
    if (OnTriggerCageIfNeed(other)) return;
    if (OnTriggerKeyIfNeed(other)) return;
    if (OnTriggerLockedDoorIfNeed(other)) return;
    OnTriggerSmallAnimalIfNeed(other);
}

bool PlayerController::OnTriggerCageIfNeed(Collider& other) {
    Cage* cage = other.GetGameObject().GetComponent<Cage>();
    if (!cage || cage->IsAlreadyOpen()) return false;
    Ref<PlayerController> self(this);
    // Subscribed before Open, so a release raised during that call is not missed.
    cage->OnOpen += [self](Animal& released) {
        if (PlayerController* pc = self.Get()) pc->StartCoroutine(pc->MoveToTailFromCage(Ref<Animal>(released)));
    };
    cage->Open();
    return true;
}

bool PlayerController::OnTriggerKeyIfNeed(Collider& other) {
    LockedDoorKey* key = other.GetGameObject().GetComponent<LockedDoorKey>();
    if (!key) return false;
    if (GameObject* marker = _headerMarker.Get()) {
        key->MoveToOwner(marker->GetTransform());
    } else {
        Log::Error("PlayerController on \"" + GetGameObject().Name() + "\" has no _headerMarker to carry the key");
    }
    _keys.push_back(Ref<LockedDoorKey>(key));
    // Turned off so that a later contact cannot add the same key to _keys again.
    other.SetEnabled(false);
    return true;
}

bool PlayerController::OnTriggerLockedDoorIfNeed(Collider& other) {
    LockedDoor* door = other.GetGameObject().GetComponent<LockedDoor>();
    if (!door || door->IsOpen) return false;
    // The contact counts as handled even when no key fits, and the door then stays shut.
    OpenDoor(*door);
    return true;
}

void PlayerController::OpenDoor(LockedDoor& door) {
    // Used keys stay in this list, so readers must ask IsHeld rather than count entries.
    for (const Ref<LockedDoorKey>& key : _keys) {
        if (LockedDoorKey* k = key.Get(); k && door.CheckKey(*k)) {
            door.Open(*k);
            return;
        }
    }
}

bool PlayerController::OnTriggerSmallAnimalIfNeed(Collider& other) {
    SmallObj* small = other.GetGameObject().GetComponent<SmallObj>();
    // isSmall allows one shrink per herd; a second would take a sizeRate of 0.6 down to 0.36.
    if (!small || isSmall || _animalQueue.empty()) return false;
    sizeRate *= kSmallRate;
    for (const Ref<Animal>& animal : _animalQueue) animal->BecomeSmaller();
    isSmall = true;
    small->GetSmallObj(_animalQueue[0]->Transform());
    return true;
}

void PlayerController::OnAnimalTriggerEnt(Collider& other, Animal& animal) { OnTriggerElectricalIfNeed(other, animal); }

void PlayerController::OnTriggerElectricalIfNeed(Collider& other, Animal& animal) {
    // A dead body still meets the field until its collider is gone; it dies only once.
    if (animal.IsDead()) return;
    Electrical* floor = Electrical::FindFor(other);
    if (!floor || !floor->Death()) return;
    // Raised before RemoveAnimal, so listeners hear of this loss before a possible OnEmptyAnimal.
    OnRemoveAnimal.Raise(animal.Transform());
    RemoveAnimal(animal);
    animal.DeathAnimal();
    floor->DeathIntervalTimer();
    floor->CreateSmokeEffect(animal.Transform());
}

}  // namespace herd
