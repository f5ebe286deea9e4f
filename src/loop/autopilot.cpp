/*
 * Plays the game unattended, one step per tick, by injecting finger input and watching what the
 * stage loop does. A tick deals first with whatever covers the screen, then with the town, the
 * flow after a stage, or the stage being played. A stage opens as a Play, its events fill an
 * Outcome shared with their handlers, and Finish turns that into an Ending if the stage itself
 * ended or passes the level over if it did not. The stored cleared level steers the loop, so it
 * must be written before the loop is told to build.
 */
#include "loop/autopilot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/interface_adapter.h"
#include "foundation/remote_config_data_store.h"
#include "foundation/stored_values.h"
#include "loop/autopilot_beginner.h"
#include "loop/stage_id_from_level.h"
#include "loop/stage_loop_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/checked_number.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/services/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "results/action_panel.h"
#include "results/result_panel.h"
#include "services/gdpr_manager.h"
#include "services/network_connection_manager.h"
#include "services/rating_dialog_shower.h"
#include "skins/skin_collection.h"
#include "skins/skin_get_panel.h"
#include "skins/skin_get_progress_calculator.h"
#include "stage/animal.h"
#include "stage/hunter.h"
#include "stage/player_controller.h"
#include "stage/stage_manager.h"
#include "town/town_manager.h"

namespace herd {

namespace {

// Frames to wait for the stage loop to build a stage before the level counts as failed.
constexpr int kFramesToBuild = 120;
// Start-up and a visit to the town show no stage loop for a few seconds; a minute means the
// game scene could not be built, and waiting longer would spin for ever.
constexpr int kFramesToLoad = 60 * 60;
constexpr char kGameScene[] = "GameScene";
// Frames a player takes to read the consent panel before pressing its button, and
// between presses that something else on screen swallowed.
constexpr int kConsentReadFrames = 30;
// A finger held still still reports its place this often.
constexpr double kStillReportSeconds = 0.2;

// Reads one number into out. An absent optional key returns true and leaves out as it was, so the
// caller's default stands; a false return comes with error naming the place in the JSON.
bool ReadNumber(const nlohmann::json& object, const char* key, const std::string& where, bool required, float& out,
                std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) error = where + ": \"" + key + "\" is missing";
        return !required;
    }
    if (!it->is_number()) {
        error = where + "/" + key + ": expected a number, got " + it->dump();
        return false;
    }
    out = it->get<float>();
    // Checked after the conversion because a number such as 1e39 is finite as a double but too
    // large for a float.
    if (!std::isfinite(out)) {
        error = where + "/" + key + ": not a finite number";
        return false;
    }
    return true;
}

// A waypoint's "tap" and "until" (see AutoplayWaypoint).
bool ReadDeviceSteps(const nlohmann::json& point, const std::string& where, AutoplayWaypoint& waypoint,
                     std::string& error) {
    if (const auto tap = point.find("tap"); tap != point.end()) {
        if (!tap->is_object()) {
            error = where + "/tap: expected an object with x, y and z";
            return false;
        }
        glm::vec3 p{0.0f};
        const std::string at = where + "/tap";
        if (!ReadNumber(*tap, "x", at, true, p.x, error) || !ReadNumber(*tap, "y", at, true, p.y, error) ||
            !ReadNumber(*tap, "z", at, true, p.z, error)) {
            return false;
        }
        waypoint.tap = p;
    }
    if (const auto until = point.find("until"); until != point.end()) {
        if (!until->is_string() || until->get_ref<const std::string&>() != "pushers") {
            error = where + "/until: expected \"pushers\", got " + until->dump();
            return false;
        }
        waypoint.untilPushersRest = true;
    }
    return true;
}

}  // namespace

// Builds the route from the template's meta text. One bad waypoint rejects the whole route, and
// the error carries a path such as "meta/route/2/wait", so a half-read route is never returned.
std::optional<AutoplayRoute> ParseAutoplayRoute(std::string_view metaJson, std::string& error) {
    if (metaJson.empty()) {
        error = "the template has no \"meta\" with a route";
        return std::nullopt;
    }
    nlohmann::json meta;
    if (const std::optional<JsonParseError> fault = ParseJson(metaJson, meta)) {
        error = "meta" + fault->path + ": " + fault->message;
        return std::nullopt;
    }
    if (!meta.is_object()) {
        error = "meta: expected an object";
        return std::nullopt;
    }
    const auto route = meta.find("route");
    if (route == meta.end() || !route->is_array() || route->empty()) {
        error = "meta/route: expected a list of at least one waypoint";
        return std::nullopt;
    }
    AutoplayRoute result;
    for (size_t i = 0; i < route->size(); ++i) {
        const nlohmann::json& point = (*route)[i];
        const std::string where = "meta/route/" + std::to_string(i);
        if (!point.is_object()) {
            error = where + ": expected an object with x and z";
            return std::nullopt;
        }
        AutoplayWaypoint waypoint;
        // The world's z goes into position.y, since waypoints are flat points. Steer builds the
        // leader's position the same way before it compares the two.
        if (!ReadNumber(point, "x", where, true, waypoint.position.x, error) ||
            !ReadNumber(point, "z", where, true, waypoint.position.y, error) ||
            !ReadNumber(point, "wait", where, false, waypoint.wait, error)) {
            return std::nullopt;
        }
        if (waypoint.wait < 0.0f) {
            error = where + "/wait: must not be negative";
            return std::nullopt;
        }
        if (!ReadDeviceSteps(point, where, waypoint, error)) return std::nullopt;
        result.points.push_back(waypoint);
    }
    const auto animals = meta.find("animals");
    // The integer test comes first, so a 2.0 in the JSON is refused and get is not called on
    // another type. The limit of 1000 keeps the narrower read into int below exact.
    if (animals == meta.end() || !animals->is_number_integer() || animals->get<int64_t>() < 1 ||
        animals->get<int64_t>() > 1000) {
        error = "meta/animals: expected the number of animals the route brings, a whole number from 1";
        return std::nullopt;
    }
    result.animals = animals->get<int>();
    // The title is optional, and one that is not a string is ignored rather than failing the
    // route.
    if (const auto title = meta.find("title"); title != meta.end() && title->is_string()) {
        result.title = title->get<std::string>();
    }
    return result;
}

std::optional<AutoplayChoices> ParseAutoplayChoices(std::string_view text) {
    if (text == "no-thanks") return AutoplayChoices::NoThanks;
    if (text == "reward") return AutoplayChoices::Reward;
    if (text == "random") return AutoplayChoices::Random;
    return std::nullopt;
}

// Joins only the parts that apply; a negative presentPercent, skinUnlocked or townItems leaves its
// part out. Level 3 on stage 7, cleared in 12.34 s with 4 of 5 promised animals for 100 coins,
// reads "level 3 stage 7: cleared in 12.3 s with 4 animals (the route promises 5), +100 coins" and
// then any later parts.
std::string AutoplayResult::Line() const {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    std::string line = "level " + std::to_string(level) + " stage " + std::to_string(stageId) + ": ";
    if (cleared) {
        line += std::string("cleared in ") + time + " s with " + std::to_string(animals) +
                (animals == 1 ? " animal" : " animals");
        if (animals < promised) line += " (the route promises " + std::to_string(promised) + ")";
    } else {
        line += std::string("failed after ") + time + " s";
        if (!reason.empty()) line += " (" + reason + ")";
    }
    if (flowSeen && cleared) {
        line += ", +" + std::to_string(coins) + " coins" + (fiveFold ? " (x5)" : "");
        if (presentPercent >= 0) line += ", present " + std::to_string(presentPercent) + "%";
        if (skinUnlocked >= 0) line += ", skin " + std::to_string(skinUnlocked) + " unlocked";
    }
    if (townItems >= 0) {
        line += ", town +" + std::to_string(townItems) + (townItems == 1 ? " item" : " items") + " for " +
                std::to_string(townCoins) + " coins";
    }
    if (!after.empty()) line += ", " + after;
    for (int i = 0; i < interstitials; ++i) line += ", interstitial";
    return line;
}

// Written by the stage's event handlers; shared with them, since events keep their
// handlers as long as the stage lives.
struct Autopilot::Outcome {
    bool ended = false;
    bool cleared = false;
    int animals = 0;
    int lost = 0;
};

// The flow after a stage, from its end to the stage the loop builds next.
struct Autopilot::TownVisit {
    // The wallet and room level on arrival; Tick subtracts from them on the way back to learn what
    // was spent and bought.
    int64_t walletAtEntry = 0;
    int levelAtEntry = 0;
    bool adDecided = false, adTaken = false;
    double adAskedAt = -1.0;
    // The room level when the ad was asked for, so that a higher level shows it has paid. It
    // becomes -1 once the wait is over, which bars a second ad in the same visit.
    int levelAtAd = 0;
};

// Holds the wallet, skin count and ad count as they stood when the stage ended. EndLevel reports
// the differences, so these must be taken before the flow pays anything.
struct Autopilot::Ending {
    AutoplayResult result;
    Ref<StageManager> stage;
    double start = 0.0;
    int64_t walletBefore = 0;
    int unlockedBefore = 0;
    int interstitialsBefore = 0;
    int64_t spentInTown = 0;  // not the stage's doing: added back to its payment
    int townItems = -1;
    // Per panel: whether the policy was asked, its answer (take the rewarded offer), and
    // when the offer was taken, to decline it once it has paid nothing for a while.
    bool clearDecided = false, clearReward = false;
    bool skinDecided = false, skinReward = false;
    bool failDecided = false, failReward = false;
    // A time of -1 means the offer has not been pressed yet.
    double clearOfferedAt = -1.0, skinOfferedAt = -1.0, failOfferedAt = -1.0;
    bool skinShown = false;
    // The clear panel's coin amount, or -1 until that panel has been seen.
    int base = -1;
};

// Heard from the ad manager, which outlives the autopilot's scenes.
struct Autopilot::AdCounts {
    int interstitials = 0;
    int rewarded = 0;
};

struct Autopilot::Play {
    Ref<StageManager> stage;
    int level = 0;  // the loop's level, which is the run's unless the store lost a write
    int stageId = 0;
    int startAnimals = 0;
    AutoplayRoute route;
    std::string routeError;
    double start = 0.0;
    size_t next = 0;  // the waypoint being driven to
    bool arrived = false;
    double arrivedAt = 0.0;
    bool tapped = false;  // the waypoint's tap is made
    glm::vec2 lastHeading{0.0f, 1.0f};
    double nextTrace = 0.0;
    size_t tracedHerd = 0;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

Autopilot::Autopilot(World& world, AutopilotSettings settings) :
    world_(world),
    settings_(std::move(settings)),
    ads_(std::make_shared<AdCounts>()),
    rng_(settings_.seed),
    level_(settings_.firstLevel) {
    // A bad range leaves the autopilot done before the store is touched, so the player's cleared
    // level is kept.
    if (settings_.firstLevel < 1 || (settings_.lastLevel && *settings_.lastLevel < settings_.firstLevel)) {
        Log::Error("autoplay: no levels to play from " + std::to_string(settings_.firstLevel) + " to " +
                   (settings_.lastLevel ? std::to_string(*settings_.lastLevel) : "the end of the stage list"));
        done_ = true;
        return;
    }
    // The loop plays the stored level + 1, so a run starting at level 5 stores 4.
    StoreClearedLevel(settings_.firstLevel - 1);
}

// Defined below the nested structs because destroying a unique_ptr to them needs the complete
// type.
Autopilot::~Autopilot() = default;

// Searches the world only when the kept handle is empty, as it is at first and after the loop's
// scene has gone. A null result is normal while loading or in the town.
StageLoopManager* Autopilot::FindLoop() {
    if (StageLoopManager* loop = loop_.Get()) return loop;
    StageLoopManager* loop = world_.FindObjectOfType<StageLoopManager>();
    loop_ = Ref<StageLoopManager>(loop);
    return loop;
}

bool Autopilot::IsLastLevel() const {
    if (settings_.lastLevel) return level_ >= *settings_.lastLevel;
    // Ending here keeps the increment in Advance from overflowing.
    if (level_ == INT_MAX) return true;
    const RemoteConfigDataStore* config = RemoteConfigDataStore::Instance();
    size_t count = config ? config->StageIdList.Value.size() : 0;
    // The loop plays the compiled-in order for an empty list.
    if (count == 0) count = StageIdFromLevel::DefaultStageIdList().size();
    // With no last level set, the run ends on the level that maps to the list's final entry, index
    // 29 of 30 stages.
    return StageIdFromLevel::StageIndexFor(count, level_) == count - 1;
}

// Moves to the next level, or marks the run done and leaves level_ alone when there is none.
// Callers store progress and restart the loop only on true.
bool Autopilot::Advance() {
    if (IsLastLevel()) {
        done_ = true;
        return false;
    }
    ++level_;
    return true;
}

void Autopilot::StoreClearedLevel(int cleared) {
    ClearedLevel::SetValue(cleared);
    CheckStored(cleared);
}

// The loop builds the level after the stored one: a write the store lost makes it build
// the same level again. Said once here, when the write is made, never per frame.
void Autopilot::CheckStored(int cleared) {
    // The read goes to the store and is clamped to its range, so a level above 100,000,000 also
    // counts as not kept: writing 100,000,001 reads back as 100,000,000.
    const int kept = ClearedLevel::Value();
    if (kept == cleared) return;
    ++tally_.storeFaults;
    Log::Error("autoplay: the settings store did not keep ClearedLevel " + std::to_string(cleared) + " (it reads " +
               std::to_string(kept) + "); the stage loop builds level " +
               std::to_string(static_cast<long long>(kept) + 1) + " next");
}

// Makes a whole tap within one call and does not look at whether the button is shown or
// interactable; the callers decide that. ClickIfShown instead spreads its tap over two ticks.
void Autopilot::Click(const Button& button) {
    const RectTransform* rect = button.GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const glm::vec2 p = rect->ScreenRect().Center();
    Input& input = world_.GetInput();
    input.InjectMove(p);
    input.InjectDown(p);
    input.InjectUp(p);
}

// Returns true while a service's screen has the game held, and presses that screen's button where
// there is one to press. A network pause is tested first, so ticks spent in it do not count
// towards reading the consent panel.
bool Autopilot::HeldByServices() {
    if (const NetworkConnectionManager* network = NetworkConnectionManager::Singleton.Get();
        network && network->IsPaused()) {
        return true;
    }
    if (const GDPRManager* consent = world_.FindObjectOfType<GDPRManager>()) {
        // Counting before the test puts the first press on the 30th tick and repeats it on the
        // 60th, 90th and so on while the panel stays.
        if (++consentFrames_ % kConsentReadFrames == 0) {
            if (const Button* ok = consent->OkButton()) Click(*ok);
        }
        return true;
    }
    // Starts the reading time afresh for a consent panel that comes up later.
    consentFrames_ = 0;
    if (const RatingDialogShower* rating = RatingDialogShower::Singleton.Get(); rating && rating->DialogShown()) {
        if (const Button* later = rating->LaterButton()) Click(*later);
        return true;
    }
    return false;
}

// Runs one step and returns as soon as something has used the tick. The order matters: service
// screens and ads cover the game, so a press meant for a panel or the herd must wait until they
// are gone.
void Autopilot::Tick() {
    if (done_) return;
    if (HeldByServices()) return;
    // Lifts the finger that ClickIfShown put down on an earlier tick. Nothing else is done this
    // tick, so the release cannot mix with a new press.
    if (clickUp_) {
        world_.GetInput().InjectUp(*clickUp_);
        clickUp_.reset();
        return;
    }
    // Asked on every tick because the ad manager may come up later than the autopilot.
    ListenToAds();
    // A full-screen ad is closed once its close button shows, as a player would; headless
    // the network closes it first.
    overlays_.clear();
    AdOverlay::FindShown(world_, overlays_);
    for (const AdOverlay* ad : overlays_) {
        // Banners are left alone, as they do not cover the game. An ad whose close button cannot
        // be pressed yet lets the tick go on.
        if (ad->GetKind() != AdOverlay::Kind::Banner && ClickIfShown(ad->CloseButton())) return;
    }
    StageLoopManager* loop = FindLoop();
    if (!loop) {
        // A clear may send the player to the town.
        if (TownManager* town = world_.FindObjectOfType<TownManager>()) {
            framesWithoutLoop_ = 0;
            VisitTown(*town);
        } else if (++framesWithoutLoop_ > kFramesToLoad) {
            AutoplayResult r;
            r.level = level_;
            r.reason = "no stage loop came up within a minute: the game scene could not be built";
            ++tally_.played;
            if (onResult) onResult(r);
            done_ = true;
        }
        return;  // still loading, or between scenes
    }
    framesWithoutLoop_ = 0;
    if (town_) {
        if (ending_) {
            // Adds what the visit cost: 500 coins on arrival and 300 now make 200. It adds up
            // because one ending may include more than one visit.
            ending_->spentInTown += town_->walletAtEntry - TotalCoin::Value();
            // The -1 that means no visit is lifted to 0 before the bought items are added: going
            // from room level 4 to 6 gives 2, not 1.
            ending_->townItems = std::max(ending_->townItems, 0) + RoomLevel::Value() - town_->levelAtEntry;
        }
        town_.reset();
    }
    StageManager* stage = loop->StageInstance();
    if (ending_) {
        DriveStageEnd(*loop);
        return;
    }
    // The stage just finished can still be the loop's instance for a while. Without the second
    // test it would be taken for a new stage and played again.
    const bool stale = !stage || (!play_ && stage == finished_.Get());
    if (stale) {
        // An interstitial between stages holds the build back for its length.
        if (loop->WaitingForInterstitial()) return;
        if (++framesWithoutStage_ > kFramesToBuild) {
            framesWithoutStage_ = 0;
            play_.reset();
            AutoplayResult r;
            r.level = loop->CurrentLevel();
            r.stageId = loop->GetStageIndexFromLevel(r.level);
            r.reason = "the stage loop built no stage";
            ++tally_.played;
            if (onResult) onResult(r);
            // After Advance, the unbuilt level is stored as cleared, so that Init builds the one
            // after it rather than failing on the same level again.
            if (!Advance()) return;
            StoreClearedLevel(r.level);
            loop->Init();
        }
        return;
    }
    // A retry plays the same level on a new stage object, so the object is compared and not the
    // level number.
    if (!play_ || play_->stage.Get() != stage) {
        if (loop->CurrentLevel() != level_ && rebuiltFor_ != level_ && ClearedLevel::Value() == level_ - 1) {
            // Someone else's stage, built before the autopilot stored its level (a loop
            // that was running before): build ours, once. Any other level is the one the
            // store kept, which the loop would build again and again.
            rebuiltFor_ = level_;
            loop->Init();
            return;
        }
        BeginPlay(*loop, *stage);
    }
    framesWithoutStage_ = 0;

    Play& play = *play_;
    const double elapsed = world_.Time().time - play.start;
    // Tested before the timeout and the other failures, so a stage that ends on the very tick its
    // time runs out keeps its real outcome.
    if (play.outcome->ended) {
        Finish(*loop, play.outcome->cleared, play.outcome->animals,
               play.outcome->cleared ? std::string() : std::string("the herd was lost"));
        return;
    }
    if (!play.routeError.empty()) {
        Finish(*loop, false, 0, "no route: " + play.routeError);
        return;
    }
    if (elapsed > settings_.maxStageSeconds) {
        Finish(*loop, false, 0, "timed out");
        return;
    }
    PlayerController* herd = stage->GetPlayerController();
    if (!herd) {
        Finish(*loop, false, 0, "the stage has no herd");
        return;
    }
    if (onTrace) Trace(*stage, *herd);
    if (elapsed < settings_.startDelay) return;
    if (settings_.player == AutoplayPlayer::Beginner) SteerLikeBeginner(*herd, *stage, play.route, play.level);
    else Steer(*herd);
}

// Writes a line every half second, and at once when the herd's size changes, so losses between two
// regular lines are not missed. The size is remembered to notice that change.
void Autopilot::Trace(const StageManager& stage, const PlayerController& herd) {
    Play& play = *play_;
    const double elapsed = world_.Time().time - play.start;
    const size_t size = herd.AnimalQueue().size();
    if (elapsed < play.nextTrace && size == play.tracedHerd) return;
    play.nextTrace = elapsed + 0.5;
    play.tracedHerd = size;
    char text[160];
    std::string line;
    std::snprintf(text, sizeof text, "%6.2f s herd %zu", elapsed, size);
    line += text;
    if (size > 0 && herd.AnimalQueue()[0]) {
        const glm::vec3 p = herd.AnimalQueue()[0]->GetTransform().Position();
        const glm::vec3 t = herd.AnimalQueue()[size - 1] ? herd.AnimalQueue()[size - 1]->GetTransform().Position() : p;
        std::snprintf(text, sizeof text, " lead (%.2f, %.2f) tail (%.2f, %.2f) waypoint %zu", p.x, p.z, t.x, t.z,
                      play.next);
        line += text;
    }
    for (const Ref<Hunter>& ref : stage.Hunters()) {
        const Hunter* hunter = ref.Get();
        if (!hunter) continue;
        const Transform& tr = hunter->GetTransform();
        std::snprintf(text, sizeof text, " | hunter (%.2f, %.2f) yaw %.0f%s", tr.Position().x, tr.Position().z,
                      tr.EulerAngles().y, hunter->IsCatching() ? " catching" : "");
        line += text;
    }
    onTrace(line);
}

// Starts a fresh Play for a stage: its level, clock, herd size, route and event handlers. A
// missing or unreadable route is only noted in routeError here; Tick then finishes the level with
// it.
void Autopilot::BeginPlay(StageLoopManager& loop, StageManager& stage) {
    play_ = std::make_unique<Play>();
    Play& play = *play_;
    play.stage = Ref<StageManager>(stage);
    play.level = loop.CurrentLevel();
    play.stageId = loop.GetStageIndexFromLevel(play.level);
    play.start = world_.Time().time;
    if (const PlayerController* herd = stage.GetPlayerController()) {
        play.startAnimals = static_cast<int>(herd->AnimalQueue().size());
    }
    pressed_ = false;
    beginner_.reset();

    // A route given in the settings for this stage id wins, and the template's own is then not
    // read.
    if (const auto found = settings_.routeOverrides.find(play.stageId); found != settings_.routeOverrides.end()) {
        play.route = found->second;
    } else {
        const std::shared_ptr<const Template> tmpl = loop.StageTemplate();
        std::string error;
        if (!tmpl) {
            play.routeError = "the stage loop holds no template for its stage";
            Log::Error("autoplay: level " + std::to_string(play.level) + ": " + play.routeError);
        } else if (std::optional<AutoplayRoute> route = ParseAutoplayRoute(tmpl->MetaJson(), error)) {
            play.route = std::move(*route);
        } else {
            play.routeError = error;
            Log::Error("autoplay: " + tmpl->Path() + ": " + error);
        }
    }

    // The handlers hold the outcome itself and a handle to the stage, not the Play, because play_
    // is reset while the stage is still alive and can raise events.
    std::shared_ptr<Outcome> outcome = play.outcome;
    Ref<StageManager> stageRef(stage);
    stage.OnLastAnimalAttacked += [outcome, stageRef] {
        // The first ending counts; a failure raised after the clear, or the reverse, changes
        // nothing.
        if (outcome->ended) return;
        outcome->ended = true;
        outcome->cleared = true;
        const StageManager* s = stageRef.Get();
        const PlayerController* herd = s ? s->GetPlayerController() : nullptr;
        outcome->animals = herd ? static_cast<int>(herd->AnimalQueue().size()) : 0;
    };
    stage.OnFailure += [outcome] {
        if (outcome->ended) return;
        outcome->ended = true;
        outcome->cleared = false;
    };
    // Handlers are added to the hunters the stage lists at this moment.
    for (const Ref<Hunter>& ref : stage.Hunters()) {
        if (Hunter* hunter = ref.Get()) hunter->OnCatchAnimal += [outcome](Animal&) { ++outcome->lost; };
    }
    if (PlayerController* herd = stage.GetPlayerController()) {
        herd->OnRemoveAnimal += [outcome](Transform&) { ++outcome->lost; };
    }
}

// Closes the Play and fills the result from it, so everything needed is copied out before play_ is
// reset. The finger is lifted first, or the drag would carry over into the panels that follow.
void Autopilot::Finish(StageLoopManager& loop, bool cleared, int animals, std::string reason) {
    Release();
    AutoplayResult r;
    r.level = play_->level;
    r.stageId = play_->stageId;
    r.cleared = cleared;
    r.startAnimals = play_->startAnimals;
    r.seconds = world_.Time().time - play_->start;
    r.animals = animals;
    r.lost = play_->outcome->lost;
    r.promised = play_->route.animals;
    r.reason = std::move(reason);
    // True when the stage raised its own clear or failure, which is what starts the loop's panels.
    // A timeout or a missing route or herd starts none, so those levels are passed over at once.
    const bool flowFollows = play_->outcome->ended;
    const Ref<StageManager> stage = play_->stage;
    play_.reset();
    if (!flowFollows) {
        PassOver(loop, std::move(r), false);
        return;
    }
    // The stage stays live: the flow films its chest and counts its herd at the payment.
    ending_ = std::make_unique<Ending>();
    Ending& e = *ending_;
    e.result = std::move(r);
    e.result.flowSeen = true;
    e.stage = stage;
    e.start = world_.Time().time;
    e.walletBefore = TotalCoin::Value();
    if (const SkinCollection* skins = SkinCollection::Singleton.Get()) e.unlockedBefore = skins->UnlockedCount();
    e.interstitialsBefore = ads_->interstitials;
}

// Leaves a level without waiting for the loop to move on: it reports the result, stores the level
// as cleared and makes the loop build the next. On the last level Advance returns false, so
// nothing is stored or built.
void Autopilot::PassOver(StageLoopManager& loop, AutoplayResult r, bool fromFlow) {
    // The loop destroys the old stage only at the end of the next frame; asleep, it
    // cannot touch the new one meanwhile (hunters' rays, contacts, the drag surface).
    if (StageManager* stage = loop.StageInstance()) {
        stage->GetGameObject().SetActive(false);
        finished_ = Ref<StageManager>(*stage);
    }
    // A cleared level is marked too when its flow got stuck, since the loop did not move on by
    // itself.
    if (!r.cleared || fromFlow) r.after = "passed over";
    ++tally_.played;
    if (r.cleared) ++tally_.cleared;
    if (r.KeptPromise()) ++tally_.keptPromise;
    tries_ = 0;
    if (onResult) onResult(r);
    if (Advance()) {
        // Stored as passed, so the run goes on to the next level.
        StoreClearedLevel(r.level);
        loop.Init();
    }
}

void Autopilot::ListenToAds() {
    InterfaceAdapter* adapter = InterfaceAdapter::Singleton.Get();
    IAdManager* manager = adapter ? adapter->AdManager() : nullptr;
    // Listeners are added once per manager; without this test each tick would add another pair and
    // a single ad would be counted many times.
    if (!manager || manager == adsHeardFrom_) return;
    adsHeardFrom_ = manager;
    // Held weakly because the manager can outlive the autopilot; a call that comes afterwards
    // finds no counts and does nothing.
    const std::weak_ptr<AdCounts> counts = ads_;
    manager->AddOnInterstitialDismissedEventListener([counts](const std::string&, const AdEventArgs&) {
        if (const std::shared_ptr<AdCounts> c = counts.lock()) ++c->interstitials;
    });
    manager->AddOnRewardedAdReceivedRewardEventListener(
        [counts](const std::string&, const AdEventArgs&) {
            if (const std::shared_ptr<AdCounts> c = counts.lock()) ++c->rewarded;
        },
        0);
}

// Settles a choice once and gives the same answer from then on. Without the decided flag the
// random policy could change its mind on every tick a panel is open.
bool Autopilot::Decide(bool& decided, bool& choice) {
    if (!decided) {
        decided = true;
        // The generator is drawn from only under the random policy, where an odd number means
        // taking the reward.
        choice = settings_.choices == AutoplayChoices::Reward ||
                 (settings_.choices == AutoplayChoices::Random && (rng_() & 1u) != 0);
    }
    return choice;
}

namespace {

bool Offered(const Button* button) {
    return button && button->GetGameObject().ActiveInHierarchy() && button->Interactable();
}

}  // namespace

// Presses a button that is active and interactable, and leaves the release to the next tick that
// reaches it through clickUp_. True means the finger went down, not that the button has acted.
bool Autopilot::ClickIfShown(Button* button) {
    if (!Offered(button)) return false;
    const RectTransform* rect = button->GetGameObject().GetComponent<RectTransform>();
    if (!rect) return false;
    const glm::vec2 centre = rect->ScreenRect().Center();
    world_.GetInput().InjectDown(centre);
    clickUp_ = centre;
    return true;
}

// One press per tick at most; an offer taken waits for its ad, then is declined when it
// paid nothing.
void Autopilot::DriveStageEnd(StageLoopManager& loop) {
    Ending& e = *ending_;
    const StageManager* built = loop.StageInstance();
    // A stage other than the one that ended means the flow has run its course, whether it moved on
    // or built the level again.
    if (built && built != e.stage.Get() && !loop.WaitingForInterstitial()) {
        EndLevel(loop);
        return;
    }
    const double now = world_.Time().time;
    if (now - e.start > kStageEndLimit) {
        Log::Error("autoplay: level " + std::to_string(e.result.level) +
                   ": the stage-end flow has not built a stage in " + std::to_string(static_cast<int>(kStageEndLimit)) +
                   " s; passing the level over");
        AutoplayResult r = std::move(e.result);
        ending_.reset();
        PassOver(loop, std::move(r), true);
        return;
    }
    if (loop.WaitingForInterstitial()) return;
    // Works one panel over many ticks. If the reward is chosen, it tries that button until a press
    // lands, then waits for the offer to pay. If the reward is declined, or the patience has run
    // out, it presses the plain button instead.
    const auto offer = [&](bool& decided, bool& reward, double& offeredAt, Button* rewardButton, Button* plainButton) {
        if (Decide(decided, reward) && offeredAt < 0.0) {
            if (ClickIfShown(rewardButton)) offeredAt = now;
            return;
        }
        if (reward && now - offeredAt < kOfferPatience) return;
        ClickIfShown(plainButton);
    };
    if (ResultPanel* panel = loop.ClearResultPanel(); panel && panel->GetGameObject().ActiveInHierarchy()) {
        // Read once, on first sight of the panel; EndLevel compares the payment with it.
        if (e.base < 0) e.base = panel->Coin();
        offer(e.clearDecided, e.clearReward, e.clearOfferedAt, panel->RewardButton(), panel->NoThanksButton());
        return;
    }
    if (SkinGetPanel* panel = loop.SkinPanel(); panel && panel->GetGameObject().ActiveInHierarchy()) {
        e.skinShown = true;
        // A skin that needs no ad is taken first; the reward decision is asked for only when
        // neither of these buttons can be pressed.
        if (ClickIfShown(panel->NextButton()) || ClickIfShown(panel->FreeButton())) return;
        // The bar is still filling, or the rewarded skin is being given.
        if (!Offered(panel->RewardButton()) && !Offered(panel->NoThanksButton())) return;
        offer(e.skinDecided, e.skinReward, e.skinOfferedAt, panel->RewardButton(), panel->NoThanksButton());
        return;
    }
    // Here Button2 is the rewarded choice and Button1 the plain one.
    if (Action2Panel* panel = loop.FailurePanel(); panel && panel->GetGameObject().ActiveInHierarchy()) {
        offer(e.failDecided, e.failReward, e.failOfferedAt, panel->Button2(), panel->Button1());
    }
}

void Autopilot::EndLevel(StageLoopManager& loop) {
    // Moved out and cleared first, so the next tick starts on the new stage instead of ending the
    // old one again.
    const Ending e = std::move(*ending_);
    ending_.reset();
    AutoplayResult r = e.result;
    // The payment is the wallet's growth with the town's spending put back: 1,000 coins before,
    // 1,150 now and 200 spent give 350. The sum is done in int64 and cut to int at the end.
    r.coins = SaturateToInt(static_cast<int64_t>(TotalCoin::Value()) - e.walletBefore + e.spentInTown);
    // Anything above the panel's amount counts as the raised payment: 350 paid on a base of 70
    // sets it.
    r.fiveFold = e.base > 0 && r.coins > e.base;
    r.interstitials = ads_->interstitials - e.interstitialsBefore;
    r.townItems = e.townItems;
    r.townCoins = SaturateToInt(e.spentInTown);
    if (const SkinCollection* skins = SkinCollection::Singleton.Get();
        skins && skins->UnlockedCount() > e.unlockedBefore) {
        r.skinUnlocked = skins->SelectedSkinId();
    }
    if (r.cleared && e.skinShown) {
        const float rate = SkinGetProgressCalculator::CalcRate(r.level);
        // A rate of exactly 0 is reported as a full bar, 100%. Other rates are cut down to a whole
        // percent: 0.25 gives 25 and 0.999 gives 99.
        r.presentPercent = rate == 0.0f ? 100 : static_cast<int>(rate * 100.0f);
    }
    if (StageManager* old = e.stage.Get()) finished_ = Ref<StageManager>(*old);
    // The store tells which way the flow went: at or past this level the loop moved on, below it
    // the same level is being played again.
    const bool advanced = ClearedLevel::Value() >= r.level;
    ++tally_.played;
    if (r.cleared) ++tally_.cleared;
    if (r.KeptPromise()) ++tally_.keptPromise;
    tally_.coinsPaid += r.coins;
    tally_.interstitials += r.interstitials;
    if (advanced) {
        if (!r.cleared) r.after = "skipped for a rewarded ad";
        if (onResult) onResult(r);
        tries_ = 0;
        // The loop made this write, so it is only read back here and not written again.
        CheckStored(r.level);
        Advance();
        return;
    }
    // Tries are counted over the same level and start again at 0 when it is left. At the limit the
    // level is passed over, so one that cannot be cleared does not stop the run.
    if (++tries_ >= kMaxTries) {
        --tally_.played;  // counted once, by the pass-over
        if (r.KeptPromise()) --tally_.keptPromise;
        PassOver(loop, std::move(r), false);
        return;
    }
    r.after = "retried";
    ++tally_.retried;
    if (onResult) onResult(r);
}

// Reads the wallet and room level from the store, so it works in any scene. With no skin
// collection present both skin numbers are 0.
std::string Autopilot::Summary() const {
    const SkinCollection* skins = SkinCollection::Singleton.Get();
    const int owned = skins ? skins->UnlockedCount() : 0;
    const size_t listed = skins ? skins->SkinSetList().size() : 0;
    return "autoplay: " + std::to_string(tally_.played) + " levels played, " + std::to_string(tally_.retried) +
           " retried; wallet " + std::to_string(TotalCoin::Value()) + " coins, skins " + std::to_string(owned) +
           " of " + std::to_string(listed) + ", ads " + std::to_string(ads_->interstitials + ads_->rewarded) + " (" +
           std::to_string(ads_->interstitials) + " interstitials, " + std::to_string(ads_->rewarded) +
           " rewarded), town " + std::to_string(tally_.townVisits) + " visits, room level " +
           std::to_string(RoomLevel::Value());
}

// Takes one step of a town visit per tick: buy while an item can be afforded, perhaps take the
// free item for an ad, then leave. The first tick records the starting wallet and level that Tick
// needs once a stage loop is back.
void Autopilot::VisitTown(TownManager& town) {
    if (!town_) {
        town_ = std::make_unique<TownVisit>();
        town_->walletAtEntry = TotalCoin::Value();
        town_->levelAtEntry = RoomLevel::Value();
        ++tally_.townVisits;
        Log::Info("autoplay: in the town with " + std::to_string(town_->walletAtEntry) + " coins, room level " +
                  std::to_string(RoomLevel::Value()));
    }
    TownVisit& v = *town_;
    const int level = RoomLevel::Value();
    if (v.adTaken) {
        // The free item's ad: wait for it to pay, but not for ever.
        if (level == v.levelAtAd && world_.Time().time - v.adAskedAt < kOfferPatience) return;
        v.adTaken = false;
        v.levelAtAd = -1;  // one ad a visit
    }
    using State = TownManager::BtnState;
    // One press buys at most one item; later ticks come back here until the button's state
    // changes.
    if (town.CurrentState() == State::CanBuy && ClickIfShown(town.BuyButton())) return;
    // The decision is kept in adTaken itself, so clearing that flag also turns down further free
    // offers in this visit.
    if (town.CurrentState() == State::FreeReward && v.levelAtAd >= 0 && Decide(v.adDecided, v.adTaken)) {
        v.levelAtAd = level;
        v.adAskedAt = world_.Time().time;
        if (ClickIfShown(town.BuyButton())) return;
        // The press did not land, so there is no ad to wait for and the visit goes on to leave.
        v.adTaken = false;
    }
    // With no close button to press, the game scene is loaded directly, if the world has it, so
    // the run does not stay in the town.
    if (!ClickIfShown(town.CloseButton()) && world_.HasScene(kGameScene)) world_.LoadScene(kGameScene);
}

// Drags the herd along the route by its leader, a finger held down with its offset giving the
// direction. The finger is lifted when the herd runs by itself or has no leader.
void Autopilot::Steer(PlayerController& herd) {
    if (herd.IsLocking()) {
        // Past the goal the herd runs by itself; the finger may go.
        Release();
        return;
    }
    const Animal* leader = LeadAnimal(herd);
    if (!leader) {
        Release();
        return;
    }
    Play& play = *play_;
    const glm::vec3 p3 = leader->GetTransform().Position();
    const glm::vec2 p(p3.x, p3.z);
    const double now = world_.Time().time;
    const std::vector<AutoplayWaypoint>& points = play.route.points;

    // Loops because waypoints close together can be passed in the same tick; it stops at the first
    // one not reached or still holding the herd.
    while (play.next < points.size()) {
        const AutoplayWaypoint& w = points[play.next];
        // Arrival is remembered, so a herd pushed out of the radius while it waits does not have
        // to reach the point again or restart the wait.
        if (!play.arrived) {
            if (glm::distance(p, w.position) > settings_.reachRadius) break;
            play.arrived = true;
            play.arrivedAt = now;
        }
        if (now - play.arrivedAt < w.wait) {
            // Holding still: the finger rests on the press point.
            Press();
            DragToward(glm::vec2(0.0f));
            return;
        }
        // The last argument is the time at which the waypoint's own wait ended.
        if (HoldForDevices(w, play.tapped, play.arrivedAt + w.wait)) return;
        // Uses the line between waypoints rather than the leader's exact place: a last leg from
        // (0, 10) to (0, 30) leaves the heading (0, 1), which the herd keeps after the final
        // point.
        const glm::vec2 from = play.next > 0 ? points[play.next - 1].position : p;
        if (glm::distance(w.position, from) > 1e-4f) play.lastHeading = glm::normalize(w.position - from);
        ++play.next;
        play.arrived = false;
        play.tapped = false;
    }

    glm::vec2 heading = play.lastHeading;  // past the last waypoint: straight on into the goal
    if (play.next < points.size()) {
        const glm::vec2 to = points[play.next].position - p;
        // Normalising a zero vector gives NaN, so a leader standing on the point keeps the last
        // heading.
        if (glm::length(to) > 1e-4f) heading = glm::normalize(to);
    }
    Press();
    DragToward(heading);
}

// On a screen of 1080 by 1920 this is (540, 576).
glm::vec2 Autopilot::PressPoint() const {
    const Input& input = world_.GetInput();
    // Low in the middle of the screen, clear of the labels and buttons at the top.
    return {static_cast<float>(input.ScreenWidth()) * 0.5f, static_cast<float>(input.ScreenHeight()) * 0.3f};
}

// Does nothing while the finger is already down, so Steer can call it on every tick. Clearing
// fingerMoved_ makes the first drag after a press go out even if it is tiny.
void Autopilot::Press() {
    if (pressed_) return;
    world_.GetInput().InjectDown(PressPoint());
    pressed_ = true;
    fingerMoved_ = false;
}

// Puts the finger at an offset from the press point, so a unit heading gives the full drag and a
// zero one brings it back to rest. With dragPixels at 100, heading (1, 0) from (540, 576) gives
// (640, 576).
void Autopilot::DragToward(glm::vec2 direction) {
    // Screen x steers world x and screen y world z. Like a touch screen, a finger that
    // stays within a pixel reports little: the herd keeps the velocity it was given,
    // unless a bump took it away, which a report a few times a second gives back.
    const glm::vec2 finger = PressPoint() + direction * settings_.dragPixels;
    const double now = world_.Time().time;
    if (fingerMoved_ && glm::distance(finger, finger_) < 1.0f && now - fingerReported_ < kStillReportSeconds) return;
    world_.GetInput().InjectMove(finger);
    finger_ = finger;
    fingerReported_ = now;
    fingerMoved_ = true;
}

// Lifts the finger at the press point, and does nothing if it is not down, so it can be called on
// any path that stops steering.
void Autopilot::Release() {
    if (!pressed_) return;
    world_.GetInput().InjectUp(PressPoint());
    pressed_ = false;
}

}  // namespace herd
