#include "loop/stage_loop_manager.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "foundation/remote_config_data_store.h"
#include "foundation/stage_templates.h"
#include "foundation/stored_values.h"
#include "foundation/total_coin_observer.h"
#include "loop/stage_id_from_level.h"
#include "platform/core/checked_number.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/ui/interface_event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/camera_follow.h"
#include "platform/render/scene_camera.h"
#include "stage/animal.h"
#include "stage/env_manager.h"
#include "stage/goal.h"
#include "stage/player_controller.h"
#include "stage/stage_manager.h"
#include "skins/trail_manager.h"
#include "stage/treasure_chest.h"
#include "services/event_sender.h"
#include "town/town_shop_calculator.h"
#include "ui/drag_handler.h"

namespace herd {

namespace {

struct TownRule {
    bool intercept = true;
    int timing = 2;
};

TownRule RemoteTownRule() {
    const RemoteConfigDataStore* config = RemoteConfigDataStore::Instance();
    if (!config) return {};
    return {config->RoomIntercept.Value, config->RoomInterceptTiming.Value};
}

// Whether the pointer is over an interface element other than the drag surface, which
// covers the whole screen and stands for the stage itself.
bool PointerOverInterface(const Input& input) {
    const auto* events = dynamic_cast<const InterfaceEventSystem*>(input.Router());
    if (!events) return false;
    const RectTransform* hit = events->Raycast(input.PointerPosition());
    return hit && !hit->GetGameObject().GetComponentInParent<DragHandler>();
}

}  // namespace

void StageLoopManager::Start() {
    Init();
    WireStageEnd();
}

int StageLoopManager::GetStageIndexFromLevel(int level) const {
    const StageIdFromLevel* mapper = StageIdFromLevel::Singleton.Get();
    if (!mapper) throw std::runtime_error("no StageIdFromLevel in the loaded scenes");
    return mapper->GetStageIndexFromLevel(level);
}

std::shared_ptr<const Template> StageLoopManager::GetCurrentStageTemplate() {
    std::vector<std::string> tried;
    const auto wasTried = [&tried](const std::string& path) {
        return std::find(tried.begin(), tried.end(), path) != tried.end();
    };
    // The template at a path, or nothing when it is missing or broken (the loader has said
    // why); each path is tried once.
    const auto load = [&](const std::string& path) -> std::shared_ptr<const Template> {
        if (wasTried(path)) return nullptr;
        tried.push_back(path);
        const LoadResult loaded = Resources::Load(path);
        return loaded ? loaded.tmpl : nullptr;
    };
    const auto triedText = [&tried] {
        std::string text;
        for (const std::string& path : tried) text += (text.empty() ? "" : ", ") + path;
        return text;
    };
    const std::string level = std::to_string(_currentLevel);

    const std::string chosen = StageTemplatePath(GetStageIndexFromLevel(_currentLevel));
    if (auto stage = load(chosen)) return stage;
    Log::Warning(chosen + " cannot be loaded; playing the stage of level " + std::to_string(kFallbackLevel));
    if (auto stage = load(StageTemplatePath(GetStageIndexFromLevel(kFallbackLevel)))) return stage;
    // Deliberate mend: the level-11 stage comes from the same list, so a bad list loses it
    // too; the compiled-in order's first stage keeps the game playable.
    const std::string first = StageTemplatePath(StageIdFromLevel::DefaultStageIdList().front());
    if (!wasTried(first)) {
        Log::Error("StageLoopManager: no stage for level " + level + " from " + triedText() + "; playing " + first);
        if (auto stage = load(first)) return stage;
    }
    const std::string failure = "StageLoopManager: no stage can be built for level " + level + "; tried " + triedText();
    Log::Error(failure);
    throw std::runtime_error(failure);
}

int StageLoopManager::Coins() const {
    const TotalCoinObserver* wallet = TotalCoinObserver::Singleton.Get();
    return wallet ? wallet->Coin.Value() : TotalCoin::Value();
}

// The player holds the price of the first RoomInterceptTiming room items. The sum runs in
// int64 and stops as soon as it passes the wallet, so a huge timing ends after a few
// thousand prices at most.
bool StageLoopManager::TownCoinsReached() const {
    const TownShopCalculator& town = *TownShopCalculator::Singleton;
    const int64_t coins = Coins();
    const int64_t timing = RemoteTownRule().timing;
    int64_t needed = 0;
    for (int64_t k = 1; k <= timing && needed <= coins; ++k) {
        const int price = town.CalcNeedCoin(SaturateToInt(k));
        if (price <= 0) break;  // prices never rise again at a rate of 0 or less
        needed += price;
    }
    return coins >= needed;
}

void StageLoopManager::UpdateTownButton() {
    const TownShopCalculator* town = TownShopCalculator::Singleton.Get();
    if (!town) {
        Log::Error("StageLoopManager: no TownShopCalculator in the loaded scenes; the town button stays hidden");
        SetShown(_openTownBtn, false);
        SetShown(_openTownBadge, false);
        return;
    }
    if (TownShopCalculator::GetShopBtnIsShown()) {
        SetShown(_openTownBtn, true);
    } else if (RemoteTownRule().intercept) {
        if (!TownCoinsReached()) {
            SetShown(_openTownBtn, false);
        } else {
            TownShopCalculator::SetShopBtnIsShown(true);
            SetShown(_openTownBtn, true);
        }
    } else {
        TownShopCalculator::SetShopBtnIsShown(true);
        SetShown(_openTownBtn, true);
    }
    SetShown(_openTownBadge, town->CanBuy());
}

void StageLoopManager::Init() {
    // What was still to follow the stage being replaced (a panel, an advance, a wait for an
    // interstitial) must not reach the new one.
    CancelInvoke();
    _interstitialWait = 0;
    try {
        _currentLevel = ClearedLevel::Value() + 1;
        if (_currentLevel > 1) SetShown(_openCollectionBtn, true);
        UpdateTownButton();
        if (EnvManager* env = EnvManager::Singleton.Get()) {
            env->SetLevelEnv(_currentLevel);
        } else {
            Log::Error("StageLoopManager: no EnvManager in the loaded scenes");
        }
        if (Text* label = _levelText.Get()) label->SetText("Level " + std::to_string(_currentLevel));

        SetShown(_clearResultPanel, false);
        SetShown(_skinGetPanel, false);
        SetShown(_failurePanel, false);
        SetShown(_retryPanel, true);
        SetShown(_goalCamera, false);
        SetShown(_failureCamera, false);

        // The stage being replaced goes first, so that a build that fails leaves no stage on
        // screen under the new level's label. Destroying waits for the end of the frame; until
        // then the old stage's hunters and herd must not play.
        if (StageManager* live = _stageInstance.Get()) {
            live->GetGameObject().SetActive(false);
            GetWorld().Destroy(live->GetGameObject());
        }
        _stageInstance.Reset();
        _stageTemplate.reset();
        const std::shared_ptr<const Template> stageTemplate = GetCurrentStageTemplate();
        GameObject& root = stageTemplate->Instantiate(GetWorld());
        StageManager* stage = root.GetComponent<StageManager>();
        if (!stage) {
            GetWorld().Destroy(root);
            throw std::runtime_error(stageTemplate->Path() + " has no StageManager on its root");
        }
        _stageInstance = Ref<StageManager>(stage);
        _stageTemplate = stageTemplate;
        Log::Info("Level " + std::to_string(_currentLevel) + " plays " + stageTemplate->Path());

        if (TrailManager* trail = TrailManager::Singleton.Get()) trail->ClearTrail();

        SubscribeStageEnd(*stage);

        if (VirtualCamera* camera = _goalCamera.Get()) {
            const Goal* goal = stage->GetGoal();
            const TreasureChest* chest = goal ? goal->GetTreasureChest() : nullptr;
            camera->Follow = chest ? Ref<GameObject>(chest->GetGameObject()) : Ref<GameObject>();
        }

        // The main camera starts each stage on its leader, not gliding in from the last one.
        if (CameraFollow* follow = GetWorld().FindObjectOfType<CameraFollow>()) {
            const PlayerController* herd = stage->GetPlayerController();
            const Animal* leader = herd && !herd->AnimalQueue().empty() ? herd->AnimalQueue()[0].Get() : nullptr;
            // The herd moves its header marker onto whoever leads, so the camera stays on the
            // herd when the first leader is caught.
            GameObject* marker = herd ? herd->HeaderMarker() : nullptr;
            if (marker && leader) marker->GetTransform().SetPosition(leader->GetTransform().Position());
            GameObject* target = marker ? marker : (leader ? &leader->GetGameObject() : nullptr);
            follow->target = target ? Ref<GameObject>(*target) : Ref<GameObject>();
            follow->SnapToTarget();
        }

        root.SetActive(true);
    } catch (const std::exception& e) {
        // There is no portable stack trace: the first line says where the build stopped.
        Log::Info("at StageLoopManager::Init");
        Log::Info(e.what());
    }
}

void StageLoopManager::AdvanceToNextStage(bool canShowInterstitialAd) {
    ClearedLevel::SetValue(_currentLevel);
    _stageEndWrites.reset();
    if (_currentLevel == 3) RequestRatingPrompt();
    if (EventSender* sender = EventSender::Singleton.Get()) sender->PostLevelUp(_currentLevel);

    if (RemoteTownRule().intercept && TownShopCalculator::Singleton) {
        bool toTown = false;
        if (TownShopCalculator::GetShopBtnIsShown()) {
            toTown = TownShopCalculator::Singleton->CanBuy();
        } else if (TownCoinsReached()) {
            TownShopCalculator::SetShopBtnIsShown(true);
            toTown = true;
        }
        // A town that cannot be loaded is said so, and the next stage follows.
        if (toTown && OpenTown()) return;
    }

    if (canShowInterstitialAd) {
        ShowInterstitialIfNeed();
    } else {
        Init();
    }
}

void StageLoopManager::Reset() { ShowInterstitialIfNeed(); }

void StageLoopManager::Update() {
    const Input& input = GetWorld().GetInput();
    if (!input.TouchBeganThisFrame() || PointerOverInterface(input)) return;
    SetShown(_openTownBtn, false);
    SetShown(_openCollectionBtn, false);
}

void StageLoopManager::SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

HERD_COMPONENT(StageLoopManager) {
    r.Field("_levelText", &StageLoopManager::_levelText);
    r.Field("_clearResultPanel", &StageLoopManager::_clearResultPanel);
    r.Field("_skinGetPanel", &StageLoopManager::_skinGetPanel);
    r.Field("_failurePanel", &StageLoopManager::_failurePanel);
    r.Field("_retryPanel", &StageLoopManager::_retryPanel);
    r.Field("_goalCamera", &StageLoopManager::_goalCamera);
    r.Field("_failureCamera", &StageLoopManager::_failureCamera);
    r.Field("_openTownBtn", &StageLoopManager::_openTownBtn);
    r.Field("_openTownBadge", &StageLoopManager::_openTownBadge);
    r.Field("_openCollectionBtn", &StageLoopManager::_openCollectionBtn);
    r.Field("oneAnimalCoin", &StageLoopManager::oneAnimalCoin);
}

StageManager* StageLoopManager::StageInstance() const { return _stageInstance.Get(); }

std::shared_ptr<const Template> StageLoopManager::StageTemplate() const {
    return _stageInstance.Get() ? _stageTemplate : nullptr;
}

}  // namespace herd
