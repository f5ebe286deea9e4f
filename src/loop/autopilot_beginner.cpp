// A player who has not seen the stage before. It knows where the stage goes, as anyone
// does who looks at it (the route's waypoints, placed with a little noise), but not the
// route's waits and taps: it holds still only for what it has noticed near the leader (a
// hunter's sector over the way ahead, a live field's glow, a pusher's bar coming out, a
// trapdoor open) and taps a closed door once the herd is at it. It watches the leader
// only, so the followers trail through whatever the leader got past. Attention is short:
// a hazard coming into view is often overlooked until it is near or some seconds have
// gone, so a stage with many at once is harder than one with a single one. A hunter's
// sector is judged by eye, with a margin drawn per hunter that may be too small. Each
// answer, and each turn, comes a reaction time late, a turn is first dragged past its
// heading, and a wait is given up after a drawn patience for a dash that heeds nothing.
#include "loop/autopilot_beginner.h"

#include <algorithm>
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
// How near the way ahead a live field or a moving bar must be to be taken as in the way,
// and how near a door for the herd to be at it.
constexpr float kFieldNear = 1.0f;
constexpr float kPusherNear = 2.0f;
constexpr float kDoorNear = 2.0f;
// A waypoint the leader went past this close counts as reached; farther, it turns back.
constexpr float kPastNear = 1.0f;
// The leader has made headway once it is this far from where it last made some.
constexpr float kHeadway = 0.5f;
// Trapdoors turned more than this look open.
constexpr float kOpenDegrees = 5.0f;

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

Autopilot::Beginner::Hazard& Autopilot::Beginner::InView(const void* what, double now, const BeginnerStyle& style) {
    for (Hazard& h : hazards) {
        if (h.what == what) return h;
    }
    Hazard h;
    h.what = what;
    const bool atOnce = Draw(0.0f, 1.0f) < style.noticeChance;
    h.noticedAt = atOnce ? now : now + Draw(style.lateNoticeMin, style.lateNoticeMax);
    h.marginDegrees = Draw(style.sectorMarginDegreesMin, style.sectorMarginDegreesMax);
    h.marginMetres = Draw(style.sectorMarginMetresMin, style.sectorMarginMetresMax);
    hazards.push_back(h);
    return hazards.back();
}

bool Autopilot::Beginner::Heeds(const void* what, float gap, double now, const BeginnerStyle& style) {
    Hazard& h = InView(what, now, style);
    if (now < h.noticedAt && gap < style.noticeNear) h.noticedAt = now;
    return now >= h.noticedAt;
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
        b.headwayAt = p;
        b.headwaySince = now;
    }
    if (b.holding || glm::distance(p, b.headwayAt) > kHeadway) {
        b.headwayAt = p;
        b.headwaySince = now;
    } else if (now - b.headwaySince > style.stuckSeconds && b.next < b.points.size()) {
        // Against a wall, or wedged at a gap: the way from the waypoint before is clear.
        b.points[b.next] = route[b.next].position;
        if (b.next > 0) {
            --b.next;
            b.points[b.next] = route[b.next].position;
        }
        b.headwaySince = now;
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

    const bool danger = now >= b.boldUntil && BeginnerSeesDanger(b, stage, p, heading);
    const bool tired = b.holding && now - b.holdSince > b.patience;
    if (b.holding != (danger && !tired)) {
        if (b.answerAt < 0.0) b.answerAt = now + reaction();
        if (now >= b.answerAt) {
            b.answerAt = -1.0;
            b.holding = !b.holding;
            b.holdSince = now;
            b.patience = b.Draw(style.patienceMin, style.patienceMax);
            if (tired) b.boldUntil = now + style.boldSeconds;
        }
    } else {
        b.answerAt = -1.0;
    }
    Press();
    DragToward(b.holding ? glm::vec2(0.0f) : heading);
}

bool Autopilot::BeginnerSeesDanger(Beginner& b, const StageManager& stage, glm::vec2 leader, glm::vec2 heading) {
    const BeginnerStyle& style = settings_.beginner;
    const double now = world_.Time().time;
    const glm::vec2 probes[] = {leader, leader + heading * style.lookAhead};
    const glm::vec2 ahead = probes[1];
    bool danger = false;
    // Everything in view is looked at, so that each hazard is first seen when it comes
    // into view and not when the ones before it have gone.
    for (const Ref<Hunter>& ref : stage.Hunters()) {
        const Hunter* hunter = ref.Get();
        if (!hunter || hunter->IsDead() || hunter->IsCatching() || hunter->SightAngle() < 0) continue;
        const Transform& tr = hunter->GetTransform();
        const glm::vec2 at = Ground(tr.Position());
        const glm::vec2 facing = Ground(tr.Forward());
        const float away = glm::distance(at, leader);
        if (away > style.viewRange || glm::length(facing) < 1e-4f) continue;
        if (!b.Heeds(hunter, away - hunter->SightDistance(), now, style)) continue;
        const Beginner::Hazard& judged = b.InView(hunter, now, style);
        const float reach = hunter->SightDistance() + judged.marginMetres;
        const float halfAngle = static_cast<float>(hunter->SightAngle()) * 0.5f + judged.marginDegrees;
        const float cosHalf = std::cos(glm::radians(std::clamp(halfAngle, 0.0f, 180.0f)));
        for (const glm::vec2 q : probes) {
            const glm::vec2 d = q - at;
            const float length = glm::length(d);
            if (length < reach && (length < 1e-3f || glm::dot(d / length, glm::normalize(facing)) >= cosHalf)) {
                danger = true;
            }
        }
    }
    // Devices are judged by where the way ahead meets them; `near` is how close counts.
    const auto device = [&](const void* what, glm::vec2 at, float near, bool live) {
        const float away = glm::distance(at, ahead);
        if (!live || away > style.viewRange) return;
        if (b.Heeds(what, away - near, now, style) && away < near) danger = true;
    };
    b.fields.clear();
    world_.FindObjectsOfType(b.fields);
    for (const Electrical* field : b.fields) {
        const GameObject* glow = field->electrical.Get();
        if (glow) device(field, Ground(glow->GetTransform().Position()), kFieldNear, glow->ActiveInHierarchy());
    }
    b.pushers.clear();
    world_.FindObjectsOfType(b.pushers);
    for (const Pusher* pusher : b.pushers) {
        const bool out = pusher->IsMoving() || pusher->BarScale() > pusher->MinScale();
        device(pusher, Ground(pusher->GetTransform().Position()), kPusherNear, out);
    }
    b.trapdoors.clear();
    world_.FindObjectsOfType(b.trapdoors);
    for (const Pitfall* trapdoor : b.trapdoors) {
        const bool open = trapdoor->IsMoving() || std::abs(trapdoor->OpenAngle()) > kOpenDegrees;
        device(trapdoor, Ground(trapdoor->GetTransform().Position()), kPusherNear, open);
    }
    return danger;
}

}  // namespace herd
