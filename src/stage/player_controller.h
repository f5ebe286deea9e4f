#pragma once
// The herd: the player drags anywhere like a floating joystick to steer the leader,
// and the followers walk the leader's recorded track in single file. It also handles
// what the leader touches (cages, keys, locked doors, the shrink pickup) and what any
// herd animal touches (electrified floors), takes freed animals in at the tail and
// lost ones out, and says when the herd is empty.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/observable.h"
#include "platform/core/routine.h"
#include "stage/herd_track.h"

namespace herd {

class Animal;
class Cage;
class Collider;
class DragHandler;
class LockedDoor;
class LockedDoorKey;
class Transform;

class PlayerController : public Component {
public:
    // One physics step of the leader's track.
    using TrackPoint = herd::TrackPoint;

    PlayerController() = default;

    // World velocity of the leader per screen pixel of drag vector.
    float speed = 0.008f;
    bool isTouching = false;
    // Spacing factor; 0.6 once the herd became small.
    float sizeRate = 1.0f;
    float animalsSpace = 0.005f;
    bool isSmall = false;
    // Columns picked by the remote value SensitiveType.
    std::vector<float> forwardSensiRateList{1.0f, 3.0f, 0.5f};
    std::vector<float> backSensiRateList{100.0f, 0.5f, 100.0f};

    // The herd is empty and nothing is on its way to it.
    Event<> OnEmptyAnimal{kWithEmptyHandler};
    // An electrified floor is about to remove an animal; carries that animal's transform,
    // still as it stood and faced when it touched the field.
    Event<Transform&> OnRemoveAnimal{kWithEmptyHandler};

    // Entry 0 is the leader.
    const std::vector<Ref<Animal>>& AnimalQueue() const { return _animalQueue; }
    bool IsLocking() const { return _isLocking; }
    // Locked, the herd ignores the player; the header marker shows only while unlocked.
    void SetLockState(bool locking);
    void RemoveAnimal(Animal& animal);

    // Read-only views for the stage and its checks.
    const std::vector<Ref<Animal>>& AnimalAddQueue() const { return _animalAddQueue; }
    const std::vector<TrackPoint>& Positions() const { return _positions; }
    const std::vector<Ref<LockedDoorKey>>& Keys() const { return _keys; }
    GameObject* HeaderMarker() const { return _headerMarker.Get(); }

    // (size * 0.5 + animalsSpace) * sizeRate, compared with squared distances.
    float GetInterval(float size) const;
    // The vector's direction times the smaller of its length and 100.
    static glm::vec3 GetScreenDirection(glm::vec3 vector);
    // Screen x to world x, screen y to world z.
    static glm::vec3 ScreenToWorldDirection(glm::vec3 v) { return {v.x, 0.0f, v.y}; }

    void Start() override;
    void Update();
    void OnDestroy() override;

private:
    HERD_FIELD_ACCESS(PlayerController);

    void OnTouchStart(const glm::vec3& position);
    void OnTouchMove(const glm::vec3& position);
    void OnTouchEnd(const glm::vec3& position);
    // The sensitivity column for SensitiveType; an unknown value uses column 0.
    size_t SensitivityColumn();

    void MoveFormation();
    Routine MoveToTailFromCage(Ref<Animal> animal);
    // Newest track index below `before` farther than the interval from `from`, or -1.
    int FindTrackIndex(int before, glm::vec3 from, float size) const {
        return herd::FindTrackIndex(_positions, _longestTrackStep, before, from, GetInterval(size));
    }
    // An animal whose component went away without RemoveAnimal leaves the herd as if removed.
    void DropLostAnimals();
    // After an animal left: the next takes the lead, or the herd is empty.
    void AfterLoss(bool leaderLost);
    // Makes the animal the leader: solid, and listened to for the leader's contacts.
    void TakeLead(Animal& animal);
    void ListenToAnimal(Animal& animal);

    void OnTopAnimalTriggerEnt(Collider& other);
    void OnAnimalTriggerEnt(Collider& other, Animal& animal);
    bool OnTriggerCageIfNeed(Collider& other);
    bool OnTriggerKeyIfNeed(Collider& other);
    bool OnTriggerLockedDoorIfNeed(Collider& other);
    bool OnTriggerSmallAnimalIfNeed(Collider& other);
    void OnTriggerElectricalIfNeed(Collider& other, Animal& animal);
    void OpenDoor(LockedDoor& door);

    std::vector<Ref<Animal>> _animalQueue;
    std::vector<Ref<Animal>> _animalAddQueue;
    Ref<DragHandler> _dragHandler;
    Ref<GameObject> _headerMarker;
    glm::vec3 _startPos{0.0f};
    std::vector<TrackPoint> _positions;
    float _longestTrackStep = 0.0f;  // between neighbouring points of _positions
    int _lastIndex = 0;
    bool _isLocking = false;
    glm::vec3 _headAnimalPos{0.0f};
    std::vector<Ref<LockedDoorKey>> _keys;
    std::vector<Subscription> _observers;
    bool _warnedSensitiveType = false;
};

}  // namespace herd
