#pragma once
// An enemy that walks a looping patrol of legs, looks ahead through a fan of rays and
// carries off the first animal a ray meets. It does not know the herd: the stage listens
// to OnCatchAnimal and takes the animal out of the herd before the hunter lifts it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace herd {

class Animal;
class Animator;
class Collider;
class MeshRenderer;
class SightSector;
class Transform;

// What one patrol leg does: face a compass direction (+z, -z, -x, +x) or walk to a marker.
enum class HunterMoveType : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3, WalkTo = 4 };
HERD_ENUM(HunterMoveType, {{"Top", 0}, {"Bottom", 1}, {"Left", 2}, {"Right", 3}, {"WalkTo", 4}});

// One leg of a patrol, set in the stage template.
struct HunterMoveData {
    HunterMoveType MoveType = HunterMoveType::Top;
    float Duration = 0.0f;
    // For WalkTo: the marker walked to; read where it stands now.
    Ref<GameObject> _posTo;
    float Delay = 0.0f;

    bool HasPosTo() const { return static_cast<bool>(_posTo); }
    // World position of the marker; the origin without one.
    glm::vec3 PosTo() const;
};

HERD_RECORD(HunterMoveData) {
    r.Field("MoveType", &HunterMoveData::MoveType);
    r.Field("Duration", &HunterMoveData::Duration);
    r.Field("_posTo", &HunterMoveData::_posTo);
    r.Field("Delay", &HunterMoveData::Delay);
}

class Hunter : public Component {
public:
    using MoveType = HunterMoveType;
    using HunterMoveData = ::herd::HunterMoveData;

    Hunter() = default;

    Ref<MeshRenderer> hunterMesh;
    // Put into every material slot of hunterMesh when the hunter burns.
    MaterialPtr burntMaterial;

    // Raised on sight, before the hunter starts carrying the animal off.
    Event<Animal&> OnCatchAnimal{kWithEmptyHandler};

    bool IsCatching() const { return _isCatching; }
    bool IsDead() const { return _isDead; }
    int SightAngle() const { return _sightAngle; }
    float SightDistance() const { return _sightDistance; }
    const std::vector<HunterMoveData>& MoveDatas() const { return _moveDatas; }

    void Start() override;
    void FixedUpdate();
    void OnTriggerEnter(Collider& other) override;

    void PutIn(Animal& animal);

    Routine MovingTransition();
    Routine PutInTransition(Ref<Animal> animal, float duration1, float duration2, float endOffset);
    Routine Death();

private:
    HERD_FIELD_ACCESS(Hunter);

    // The animal the fan of rays meets first this step, or nullptr.
    Animal* Look();
    GameObject* SightObject() const;
    void SetSightVisible(bool visible);
    void PlayState(const char* state);
    // R1 (and S for a walk) of leg `index` from where the hunter stands now.
    void AimLeg(const HunterMoveData& leg, glm::quat& target, glm::vec3& start) const;

    Ref<SightSector> _sight;
    int32_t _sightAngle = 90;
    float _sightDistance = 1.0f;
    Ref<Animator> _animator;
    std::vector<HunterMoveData> _moveDatas;
    Transform* _transform = nullptr;
    Transform* _sightTr = nullptr;
    std::vector<glm::vec3> _fan;  // the directions of the rays Look casts, kept for the next look
    bool _isCatching = false;
    bool _isDead = false;
    RoutineHandle _movingCor;
};

}  // namespace herd
