// A player who has not seen the stage before. It knows where the stage goes, as anyone
// does who looks at it (the route's waypoints, placed with a little noise), but not the
// route's waits and taps: it holds still only for what it sees near the herd (a hunter's
// sector over the way ahead, a live field's glow, a pusher's bar coming out, a trapdoor open) and taps a
// closed door once the herd is at it. Each of these answers, and each turn, comes a
// reaction time late, and a turn is first dragged past its heading.
#include "loop/autopilot_beginner.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "stage/animal.h"
#include "stage/electrical.h"
#include "stage/hunter.h"
#include "stage/pitfall.h"
#include "stage/player_controller.h"
#include "stage/pusher.h"
#include "stage/stage_manager.h"

namespace herd {

namespace {

// A turn smaller than this the finger follows at once, as an eye tracks a moving point.
constexpr float kTrackedTurn = 0.26f;  // about 15 degrees
// Sectors look a little wider and longer than they reach: a person keeps some margin.
constexpr float kSectorMarginDegrees = 10.0f;
constexpr float kSectorMarginMetres = 0.25f;
// How near the way ahead a live field or a moving bar must be to be taken as in the way,
// and how near a door for the herd to be at it.
constexpr float kFieldNear = 1.0f;
constexpr float kPusherNear = 2.0f;
constexpr float kDoorNear = 2.0f;
// A waypoint the leader went past this close counts as reached; farther, it turns back.
constexpr float kPastNear = 1.0f;
// Trapdoors turned more than this look open.
constexpr float kOpenDegrees = 5.0f;
// After giving up a wait, the beginner goes on regardless for so long.
constexpr double kBoldSeconds = 2.0;

glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

glm::vec2 Rotate(glm::vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float SignedTurn(glm::vec2 from, glm::vec2 to) { return std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)); }

}  // namespace

std::optional<AutoplayPlayer> ParseAutoplayPlayer(std::string_view text) {
    if (text == "route") return AutoplayPlayer::Route;
    if (text == "beginner") return AutoplayPlayer::Beginner;
    return std::nullopt;
}

const Animal* LeadAnimal(const PlayerController& herd) {
    for (const Ref<Animal>& animal : herd.AnimalQueue()) {
        if (const Animal* leader = animal.Get()) return leader;
    }
    return nullptr;
}

Autopilot::Beginner::Beginner(uint32_t seed, int level) {
    std::seed_seq seq{seed, static_cast<uint32_t>(level)};
    rng.seed(seq);
}

void Autopilot::SteerLikeBeginner(PlayerController& herd, const StageManager& stage, const AutoplayRoute& plan,
                                  int level) {
    const Animal* leader = herd.IsLocking() ? nullptr : LeadAnimal(herd);
    if (!leader) {
        // Past the goal the herd runs by itself; the finger may go.
        Release();
        return;
    }
    const BeginnerStyle& style = settings_.beginner;
    const std::vector<AutoplayWaypoint>& route = plan.points;
    if (!beginner_) beginner_ = std::make_unique<Beginner>(settings_.seed, level);
    Beginner& b = *beginner_;
    const double now = world_.Time().time;
    const glm::vec2 p = Ground(leader->GetTransform().Position());
    if (!b.planned) {
        b.planned = true;
        std::normal_distribution<float> noise(0.0f, style.aimNoise);
        for (const AutoplayWaypoint& w : route) {
            const float dx = noise(b.rng);
            const float dz = noise(b.rng) * 0.25f;
            b.points.push_back(w.position + glm::vec2(dx, dz));
        }
        b.tapped.assign(route.size(), false);
        b.from = p;
    }
    const auto reaction = [&] { return static_cast<double>(b.Draw(style.reactionMin, style.reactionMax)); };

    // Reached, or gone past on the way from the waypoint before.
    while (b.next < b.points.size()) {
        const glm::vec2 q = b.points[b.next];
        const glm::vec2 from = b.next > 0 ? b.points[b.next - 1] : b.from;
        const float d = glm::distance(p, q);
        const bool past = d < kPastNear && glm::distance(q, from) > 1e-4f && glm::dot(p - q, q - from) > 0.0f;
        if (d > style.reachRadius && !past) break;
        ++b.next;
    }
    if (b.next < b.points.size() && glm::distance(b.points[b.next], p) > 1e-4f) {
        b.wanted = glm::normalize(b.points[b.next] - p);
    }
    const float turn = SignedTurn(b.dragged, b.wanted);
    if (std::abs(turn) < kTrackedTurn) {
        b.dragged = b.wanted;
        b.turnAt = -1.0;
    } else if (b.turnAt < 0.0) {
        b.turnAt = now + reaction();
    } else if (now >= b.turnAt) {
        b.overshoot = Rotate(b.wanted, turn * b.Draw(style.overshootMin, style.overshootMax));
        b.overshootUntil = now + style.overshootSeconds;
        b.dragged = b.wanted;
        b.turnAt = -1.0;
    }
    const glm::vec2 heading = now < b.overshootUntil ? b.overshoot : b.dragged;

    // A closed door on the way: tapped once the herd is at it and the beginner has reacted.
    for (size_t i = 0; i < route.size(); ++i) {
        if (!route[i].tap || b.tapped[i] || glm::distance(Ground(*route[i].tap), p) > kDoorNear) continue;
        if (b.doorSeenAt < 0.0) b.doorSeenAt = now + reaction();
        if (now < b.doorSeenAt) break;
        b.tapped[i] = true;
        b.doorSeenAt = -1.0;
        Release();
        TapWorldPoint(*route[i].tap);
        return;
    }

    const bool danger = now >= b.boldUntil && BeginnerSeesDanger(stage, p, heading);
    const bool tired = b.holding && now - b.holdSince > style.patience;
    if (b.holding != (danger && !tired)) {
        if (b.answerAt < 0.0) b.answerAt = now + reaction();
        if (now >= b.answerAt) {
            b.answerAt = -1.0;
            b.holding = !b.holding;
            b.holdSince = now;
            if (tired) b.boldUntil = now + kBoldSeconds;
        }
    } else {
        b.answerAt = -1.0;
    }
    Press();
    DragToward(b.holding ? glm::vec2(0.0f) : heading);
}

bool Autopilot::BeginnerSeesDanger(const StageManager& stage, glm::vec2 leader, glm::vec2 heading) const {
    const BeginnerStyle& style = settings_.beginner;
    const glm::vec2 probes[] = {leader, leader + heading * style.lookAhead};
    const glm::vec2 ahead = probes[1];
    for (const Ref<Hunter>& ref : stage.Hunters()) {
        const Hunter* hunter = ref.Get();
        if (!hunter || hunter->IsDead() || hunter->IsCatching() || hunter->SightAngle() < 0) continue;
        const Transform& tr = hunter->GetTransform();
        const glm::vec2 at = Ground(tr.Position());
        const glm::vec2 facing = Ground(tr.Forward());
        if (glm::distance(at, leader) > style.viewRange || glm::length(facing) < 1e-4f) continue;
        const float reach = hunter->SightDistance() + kSectorMarginMetres;
        const float cosHalf =
            std::cos(glm::radians(static_cast<float>(hunter->SightAngle()) * 0.5f + kSectorMarginDegrees));
        for (const glm::vec2 q : probes) {
            const glm::vec2 d = q - at;
            const float length = glm::length(d);
            if (length < reach && (length < 1e-3f || glm::dot(d / length, glm::normalize(facing)) >= cosHalf)) {
                return true;
            }
        }
    }
    std::vector<Electrical*> fields;
    world_.FindObjectsOfType(fields);
    for (const Electrical* field : fields) {
        const GameObject* glow = field->electrical.Get();
        if (glow && glow->ActiveInHierarchy() &&
            glm::distance(Ground(glow->GetTransform().Position()), ahead) < kFieldNear) {
            return true;
        }
    }
    std::vector<Pusher*> pushers;
    world_.FindObjectsOfType(pushers);
    for (const Pusher* pusher : pushers) {
        const bool out = pusher->IsMoving() || pusher->BarScale() > pusher->MinScale();
        if (out && glm::distance(Ground(pusher->GetTransform().Position()), ahead) < kPusherNear) return true;
    }
    std::vector<Pitfall*> trapdoors;
    world_.FindObjectsOfType(trapdoors);
    for (const Pitfall* trapdoor : trapdoors) {
        const bool open = trapdoor->IsMoving() || std::abs(trapdoor->OpenAngle()) > kOpenDegrees;
        if (open && glm::distance(Ground(trapdoor->GetTransform().Position()), ahead) < kPusherNear) return true;
    }
    return false;
}

}  // namespace herd
