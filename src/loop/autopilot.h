#pragma once
// Plays stages the way a person would: it presses on the drag surface, drags toward the
// next waypoint of the stage's route, waits where the route says and lets go after the
// goal. Everything goes through the world's pointer input, so the herd cannot tell it
// from a finger. It walks the stage loop from a first to a last level and reports, per
// level, whether the stage was cleared (the last animal struck the chest) or failed
// (the herd ran out, or time ran out), after how much game time and with how many
// animals, and what the stage-end flow did: the coins paid, the present bar, a skin
// taken, an interstitial. The panels after a stage are left by pressing their buttons
// where they are drawn, by a policy: take every rewarded offer, decline every one, or a
// seeded coin toss per panel; a full-screen ad is closed by its close button once it
// shows. An offer whose ad pays nothing (no fill, a failed display,
// closed early) is declined after kOfferPatience seconds, as a player would. A failed
// level is retried from the failure panel (or skipped for a rewarded ad) up to
// kMaxTries times, then stored as passed and passed over, so the run always goes on; so
// is a stage end that no panel follows within kStageEndLimit seconds. It keeps running
// totals only, so a run of any length holds its memory.
//
// The stage loop builds the level after the stored cleared level. When the settings store
// does not keep a level the autopilot stored, it says so once and plays the stage the loop
// built (the same level again) as the next level of the run: the run still ends.
//
// The service panels are answered like a player would: the consent panel is accepted
// through its button after a moment to read it, the rating dialog is closed through its
// "not now" button as soon as it shows, and while the game is stopped for lack of network
// the autopilot waits, its levels' clocks standing still with game time.
//
// Call Tick() once per frame, before World::Frame: headless in a loop, or from the
// window's frame loop so that someone can watch.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.h"

namespace herd {

class AdOverlay;
class Button;
class PlayerController;
class StageLoopManager;
class StageManager;
class TownManager;
class World;

// A stage's route, kept in its template's "meta":
//   {"route": [{"x": 0, "z": 5}, {"x": 2, "z": 9, "wait": 1.5}], "animals": 4, "title": "First steps"}
// Waypoints lie on the ground (x, z); "wait" holds the herd still at that waypoint for
// so many seconds; "animals" is how many animals the route brings to the chest.
// Stage devices: "tap": {"x": 0, "y": 0.4, "z": 9} lets the drag go on arrival and taps
// that world point once (an object removed by a tap); "until": "pushers" holds the herd,
// after its wait, until every pusher's bar is back at its start length and still, for at
// most kDeviceHoldLimit seconds.
struct AutoplayWaypoint {
    AutoplayWaypoint() = default;
    AutoplayWaypoint(glm::vec2 at, float holdSeconds) : position(at), wait(holdSeconds) {}

    glm::vec2 position{0.0f};  // world x, z
    float wait = 0.0f;
    std::optional<glm::vec3> tap;
    bool untilPushersRest = false;
};

struct AutoplayRoute {
    std::vector<AutoplayWaypoint> points;
    int animals = 0;
    std::string title;
};

// Reads a route from a template's meta JSON text. On a fault returns nothing and sets
// `error` to what was wrong ("route/2/z: expected a number").
std::optional<AutoplayRoute> ParseAutoplayRoute(std::string_view metaJson, std::string& error);

enum class AutoplayChoices { NoThanks, Reward, Random };

// Who drags: the route's own player, which knows every wait and tap of the route, or a
// beginner who has only looked at the stage (see autopilot_beginner.cpp).
enum class AutoplayPlayer { Route, Beginner };

// "route" or "beginner"; nothing for any other text.
std::optional<AutoplayPlayer> ParseAutoplayPlayer(std::string_view text);

// How a beginner plays. Every draw is seeded by AutopilotSettings::seed. Times are
// seconds of game time, distances metres on the ground.
struct BeginnerStyle {
    // How far from the route's waypoints a first look at the stage puts its own
    // (sideways; along the stage a quarter of that).
    float aimNoise = 0.5f;
    // The time between seeing something (a turn due, a hunter's sector over the way
    // ahead, a live field, a bar coming out, a closed door) and the finger's answer.
    float reactionMin = 0.4f;
    float reactionMax = 0.9f;
    // A new heading is first dragged past by a share of the turn, for so long.
    float overshootMin = 0.5f;
    float overshootMax = 1.2f;
    float overshootSeconds = 0.5f;
    // A waypoint counts as reached this close, or once the leader is past it.
    float reachRadius = 0.3f;
    // A herd dragged this long without getting half a metre on is stuck: the beginner
    // looks again and takes the way from the waypoint before, where it really lies.
    float stuckSeconds = 2.5f;
    // What the beginner watches: things this close to the leader, and the ground this
    // far ahead of it. Only the leader: the followers trail where it went.
    float viewRange = 4.5f;
    float lookAhead = 0.8f;
    // Attention: a hazard coming into view is noticed at once with this chance, else only
    // so many seconds later, or once the leader is this close to its reach.
    float noticeChance = 0.6f;
    float lateNoticeMin = 1.0f;
    float lateNoticeMax = 4.0f;
    float noticeNear = 0.8f;
    // The margin a hunter's sector is judged with, drawn per hunter; below zero the
    // sector is taken for narrower and shorter than it is.
    float sectorMarginDegreesMin = -8.0f;
    float sectorMarginDegreesMax = 12.0f;
    float sectorMarginMetresMin = -0.4f;
    float sectorMarginMetresMax = 0.3f;
    // Held still for a time drawn from this range, the beginner gives up waiting and
    // dashes on, heeding nothing for boldSeconds.
    float patienceMin = 2.0f;
    float patienceMax = 6.0f;
    float boldSeconds = 2.0f;
};

// "reward", "no-thanks" or "random"; nothing for any other text.
std::optional<AutoplayChoices> ParseAutoplayChoices(std::string_view text);

struct AutoplayResult {
    int level = 0;
    int stageId = 0;
    bool cleared = false;
    double seconds = 0.0;  // game time from the stage's build to its end
    int startAnimals = 0;  // the herd as the stage was built
    int animals = 0;       // the herd when the last animal struck the chest
    int lost = 0;          // animals caught by hunters or killed on the way
    int promised = 0;      // what the route says it brings
    std::string reason;    // why it failed, empty when cleared
    // What the stage-end flow did; flowSeen is false when no flow followed (a run
    // without panels, or a stage passed over).
    bool flowSeen = false;
    int coins = 0;            // paid into the wallet for this stage
    bool fiveFold = false;    // by the rewarded five-fold payout
    int presentPercent = -1;  // the present bar after this level; 100 when it filled
    int skinUnlocked = -1;    // the id of the skin taken, -1 for none
    int interstitials = 0;
    std::string after;   // a failed level: "retried", "skipped", "passed over"
    int townItems = -1;  // room items bought on a visit to the town after it, -1: no visit
    int townCoins = 0;   // what they cost (items given for an ad cost nothing)

    // "level 3 stage 3: cleared in 24.5 s with 6 animals, +300 coins (x5), present 100%,
    // skin 4 unlocked, town +2 items for 300 coins, interstitial", "level 5 stage 5: failed after 12.0 s
    // (the herd was lost), retried".
    std::string Line() const;
    bool KeptPromise() const { return cleared && animals >= promised; }
};

// What a run has done so far.
struct AutoplayTally {
    int played = 0;
    int cleared = 0;
    int keptPromise = 0;  // cleared with the animals the route promises
    int storeFaults = 0;  // levels the settings store did not keep
    int retried = 0;      // failed levels played again
    int64_t coinsPaid = 0;
    int interstitials = 0;
    int rewarded = 0;  // rewarded ads that paid their reward
    int townVisits = 0;
};

struct AutopilotSettings {
    int firstLevel = 1;
    // None: on to the level that plays the last entry of the stage list in force when each
    // level ends (the list's length, or the end of the current pass past it).
    std::optional<int> lastLevel = 1;
    // A stage still running after this much game time counts as failed.
    float maxStageSeconds = 150.0f;
    // The leader has reached a waypoint within this distance.
    float reachRadius = 0.15f;
    // Length of the drag from the press point; 100 pixels is full speed.
    float dragPixels = 100.0f;
    // Seconds the finger waits after a stage is built before it first presses; a
    // late start shows how much a route's timing can slip.
    float startDelay = 0.0f;
    // Routes to play instead of the templates' own, by stage id.
    std::map<int, AutoplayRoute> routeOverrides;
    AutoplayChoices choices = AutoplayChoices::NoThanks;
    uint32_t seed = 1;  // for AutoplayChoices::Random and the beginner's draws
    AutoplayPlayer player = AutoplayPlayer::Route;
    BeginnerStyle beginner;
};

class Autopilot {
public:
    static constexpr float kOfferPatience = 12.0f;
    static constexpr float kStageEndLimit = 300.0f;
    static constexpr int kMaxTries = 3;
    static constexpr float kDeviceHoldLimit = 20.0f;

    // Stores ClearedLevel = firstLevel - 1 at once, so that a stage loop that starts
    // afterwards builds the first level itself.
    Autopilot(World& world, AutopilotSettings settings);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // One frame of playing; call before World::Frame. Does nothing once Done().
    void Tick();
    bool Done() const { return done_; }

    const AutoplayTally& Tally() const { return tally_; }
    // "autoplay: 12 levels played, 1 retried; wallet 2340 coins, skins 3 of 8, ads 5
    // (3 interstitials, 2 rewarded), town 2 visits, room level 3": the stored wallet and
    // room level, and the collection of the scene.
    std::string Summary() const;
    // Heard once per finished level, as it finishes; the autopilot keeps no results.
    std::function<void(const AutoplayResult&)> onResult;
    // When set, hears what a stage is doing: the herd and the hunters every half second
    // of game time and whenever the herd changes size. For tuning routes.
    std::function<void(const std::string&)> onTrace;

private:
    struct Outcome;
    struct Play;
    struct Ending;
    struct AdCounts;
    struct TownVisit;
    struct Beginner;

    StageLoopManager* FindLoop();
    // True while a service panel or the not-connected overlay holds the game.
    bool HeldByServices();
    void Click(const Button& button);
    bool IsLastLevel() const;
    // Ends the run after the last level, else moves level_ on to the next one.
    bool Advance();
    // Stores `cleared` as the cleared level, or checks a write the loop made.
    void StoreClearedLevel(int cleared);
    void CheckStored(int cleared);
    void BeginPlay(StageLoopManager& loop, StageManager& stage);
    void Finish(StageLoopManager& loop, bool cleared, int animals, std::string reason);
    // Passes a level over without the flow: stored as passed, the next one built.
    // fromFlow: the stage-end flow stalled, which passes a cleared level over too.
    void PassOver(StageLoopManager& loop, AutoplayResult r, bool fromFlow);
    // Leaves the panels after a stage; reports the level once the loop has built a stage.
    void DriveStageEnd(StageLoopManager& loop);
    void EndLevel(StageLoopManager& loop);
    bool Decide(bool& decided, bool& choice);
    bool ClickIfShown(Button* button);
    void ListenToAds();
    // In the town: buys what the wallet covers, takes the free item for an ad when the
    // policy says so (once a visit), then goes back.
    void VisitTown(TownManager& town);
    void Steer(PlayerController& herd);
    // Steers like someone who has not played the stage: the route's waypoints with
    // noise, late turns that overshoot, holding only for what it sees.
    void SteerLikeBeginner(PlayerController& herd, const StageManager& stage, const AutoplayRoute& route, int level);
    // True while something the beginner has noticed threatens the way ahead of `leader`.
    bool BeginnerSeesDanger(Beginner& b, const StageManager& stage, glm::vec2 leader, glm::vec2 heading);
    void Trace(const StageManager& stage, const PlayerController& herd);
    // The stage devices a waypoint waits on or taps; true while the herd holds there.
    // `tapped` and `since` belong to the waypoint: whether its tap was made, and when
    // its hold began.
    bool HoldForDevices(const AutoplayWaypoint& waypoint, bool& tapped, double since);
    bool PushersAtRest() const;
    void TapWorldPoint(glm::vec3 point);
    glm::vec2 PressPoint() const;
    void Press();
    void DragToward(glm::vec2 direction);
    void Release();

    World& world_;
    AutopilotSettings settings_;
    Ref<StageLoopManager> loop_;
    std::unique_ptr<Play> play_;
    std::unique_ptr<Ending> ending_;
    std::unique_ptr<TownVisit> town_;
    std::unique_ptr<Beginner> beginner_;  // the beginner's view of the stage being played
    std::shared_ptr<AdCounts> ads_;
    const void* adsHeardFrom_ = nullptr;
    std::mt19937 rng_;
    std::optional<glm::vec2> clickUp_;  // a press to release on the next tick
    int tries_ = 0;                     // of the run's current level
    // The stage of the level just finished, until the loop has built the next.
    Ref<StageManager> finished_;
    AutoplayTally tally_;
    int level_ = 0;       // the run's level: the one the autopilot asks the loop to build
    int rebuiltFor_ = 0;  // the run's level for which a stale stage was last rebuilt
    int framesWithoutStage_ = 0;
    int framesWithoutLoop_ = 0;         // with neither a stage loop nor the town
    int consentFrames_ = 0;             // frames the consent panel has been up
    std::vector<AdOverlay*> overlays_;  // reused every tick, so a tick allocates nothing
    bool pressed_ = false;
    bool fingerMoved_ = false;  // finger_ holds the last reported position
    glm::vec2 finger_{0.0f};
    double fingerReported_ = 0.0;
    bool done_ = false;
};

}  // namespace herd
