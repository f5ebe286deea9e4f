#include "stage/stage_manager.h"

#include <algorithm>
#include <string>

#include "foundation/sound_active_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "stage/animal.h"
#include "stage/goal.h"
#include "stage/hunter.h"
#include "stage/player_controller.h"
#include "stage/treasure_chest.h"

namespace herd {

HERD_COMPONENT(StageManager) {
    r.Field("_player", &StageManager::_player);
    r.Field("_hunters", &StageManager::_hunters);
    r.Field("_goal", &StageManager::_goal);
}

// A stage is run by its manager: a stage template without one on its root is refused.
[[maybe_unused]] static const bool stageRootRule =
    ComponentRegistry::Global().RequireOnRoot("Stages/", "StageManager", "stage template");

namespace {

// The failure camera faces whatever removed the animal, so the turn is kept with the place.
RemoverPose PoseOf(const Transform& tr) { return RemoverPose{tr.Position(), tr.Rotation()}; }

bool Contains(const std::vector<Ref<Animal>>& list, const Animal* animal) {
    return std::any_of(list.begin(), list.end(), [animal](const Ref<Animal>& a) { return a.Get() == animal; });
}

}  // namespace

Goal* StageManager::GetGoal() const { return _goal.Get(); }

PlayerController* StageManager::GetPlayerController() const { return _player.Get(); }

void StageManager::Awake() {
    const std::string& stageName = GetGameObject().Name();
    Ref<StageManager> self(*this);

    for (size_t i = 0; i < _hunters.size(); ++i) {
        Hunter* hunter = _hunters[i].Get();
        if (!hunter) {
            Log::Error("StageManager on \"" + stageName + "\": _hunters[" + std::to_string(i) + "] is empty; skipped");
            continue;
        }
        Ref<Hunter> hunterRef(*hunter);
        hunter->OnCatchAnimal += [self, hunterRef](Animal& animal) {
            StageManager* stage = self.Get();
            if (!stage) return;
            // Set before the herd lets go, so a catch that empties the herd already
            // names the hunter when OnFailure goes out.
            if (const Hunter* h = hunterRef.Get()) stage->_lastRemover = PoseOf(h->GetTransform());
            if (PlayerController* player = stage->_player.Get()) player->RemoveAnimal(animal);
        };
    }

    if (Goal* goal = _goal.Get()) {
        goal->OnGoal += [self](Collider&) {
            if (StageManager* stage = self.Get()) stage->HandleGoal();
        };
    } else {
        Log::Error("StageManager on \"" + stageName + "\": _goal is not set; this stage cannot be cleared");
    }

    if (PlayerController* player = _player.Get()) {
        player->OnEmptyAnimal += [self]() {
            StageManager* stage = self.Get();
            if (!stage) return;
            SoundActiveManager::PlayEffect(SoundEffect::Loss);
            stage->OnFailure.Raise();
        };
        player->OnRemoveAnimal += [self](Transform& removed) {
            if (StageManager* stage = self.Get()) stage->_lastRemover = PoseOf(removed);
        };
    } else {
        Log::Error("StageManager on \"" + stageName + "\": _player is not set; the herd is not wired");
    }
}

void StageManager::HandleGoal() {
    if (PlayerController* player = _player.Get()) player->SetLockState(true);
    Goal* goal = _goal.Get();
    RestartCoroutine(_goalRunCor,
                     GoalRun(kGoalRunDuration, Ref<TreasureChest>(goal ? goal->GetTreasureChest() : nullptr)));
    SoundActiveManager::PlayEffect(SoundEffect::Win);
    OnGoal.Raise();
}

Routine StageManager::GoalRun(float duration, Ref<TreasureChest> _treasure) {
    // OnGoal's subscribers run before the herd is touched.
    co_await EndOfFrame();

    PlayerController* player = _player.Get();
    Goal* goal = _goal.Get();
    if (!player || !goal || !_treasure) {
        Log::Error("StageManager on \"" + GetGameObject().Name() +
                   "\": the goal run needs _player, _goal and the goal's _treasureChest; it does not start");
        co_return;
    }
    if (player->AnimalQueue().empty() || !player->AnimalQueue()[0]) co_return;  // the herd's failure stands

    Animal& leader = *player->AnimalQueue()[0];
    // The object outlives its Animal component when an electrified floor kills it.
    Ref<GameObject> tr(leader.GetGameObject());
    Ref<Animal> leaderAnimal(leader);
    Ref<Rigidbody> leaderBody = leader.rigidbody;
    Ref<GameObject> goalTr(goal->GetGameObject());
    const double start = GetWorld().Time().time;
    const glm::vec3 goalForward = goal->GetTransform().Forward();

    if (Rigidbody* body = leaderBody.Get()) body->SetVelocity(goalForward * 0.75f);
    leader.Run();
    if (Collider* collider = leader.Collider()) collider->isTrigger = true;
    for (const Ref<Animal>& animal : player->AnimalQueue()) {
        if (animal) animal->ChangeRunSpeed(1.5f);
    }

    const float yBase = tr->GetTransform().Position().y;
    bool isJumped = false;
    const float jumpTopZ = _treasure->GetTransform().Position().z - 0.025f;
    size_t nextJumperIndex = 0;
    // The animals that struck, so that losses during the run (hunters keep walking)
    // shift nextJumperIndex with the herd instead of skipping or re-counting anyone.
    std::vector<Ref<Animal>> struck;
    struck.reserve(player->AnimalQueue().size());

    while (GetWorld().Time().time - start <= duration) {
        co_await EndOfFrame();
        player = _player.Get();
        if (!player || !_treasure) co_return;
        const float dt = GetWorld().Time().deltaTime;
        const float chestZ = _treasure->GetTransform().Position().z;

        // A leader that left the herd (a hunter carries it off) is no longer steered.
        GameObject* leaderObject = tr.Get();
        const Animal* leaderNow = leaderAnimal.Get();
        if (leaderObject && goalTr && leaderNow && Contains(player->AnimalQueue(), leaderNow)) {
            Transform& leaderTr = leaderObject->GetTransform();
            if (!isJumped && chestZ < leaderTr.Position().z + 0.2f) {
                if (Rigidbody* body = leaderBody.Get()) body->SetVelocity(goalForward * 0.95f);
                isJumped = true;
            }
            glm::vec3 position = leaderTr.Position();
            const float ease = std::min(1.0f, 2.0f * dt);
            position.x += (goalTr->GetTransform().Position().x - position.x) * ease;
            const float h = 0.5f * (1.0f - std::min(1.0f, 7.0f * std::abs(position.z - jumpTopZ)));
            position.y = yBase + 0.1f * std::sin(glm::pi<float>() * h);
            leaderTr.SetPosition(position);
            leaderTr.SetRotation(Nlerp(leaderTr.Rotation(), LookRotation(goalForward), ease));
        }

        const std::vector<Ref<Animal>>& queue = player->AnimalQueue();
        // An empty herd has raised OnFailure through the herd controller; a clear
        // on top of it would end the stage twice.
        if (queue.empty()) co_return;
        nextJumperIndex = 0;
        while (nextJumperIndex < queue.size() && Contains(struck, queue[nextJumperIndex].Get())) ++nextJumperIndex;
        if (nextJumperIndex >= queue.size()) {
            // Every animal still in the herd has struck; the one that was to come last
            // was lost on the way.
            OnLastAnimalAttacked.Raise();
            co_return;
        }
        Animal* jumper = queue[nextJumperIndex].Get();
        if (!jumper) continue;
        if (jumper->GetTransform().Position().z >= jumpTopZ - 0.06f) {
            struck.emplace_back(*jumper);
            ++nextJumperIndex;
            _treasure->Attack();
            if (nextJumperIndex >= queue.size()) {
                OnLastAnimalAttacked.Raise();
                co_return;
            }
        }
    }

    player = _player.Get();
    // Out of time with stragglers still on the way (stuck behind something). The stage
    // counts as cleared with the animals that reached the chest, so a won stage never
    // leaves the player waiting.
    if (player && !player->AnimalQueue().empty()) {
        Log::Info("Goal run timed out: " + std::to_string(struck.size()) + " of " +
                  std::to_string(player->AnimalQueue().size()) + " animals reached the chest");
        OnLastAnimalAttacked.Raise();
    }
}

}  // namespace herd
