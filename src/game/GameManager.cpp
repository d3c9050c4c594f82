/*
 * Runs the course of a game: loads levels, creates the runner, and turns game events into state
 * changes and calls on the level and the runner. Loading and resurgence are coroutines spread over
 * several frames, and at the end each sends an event that lets the game go on. The level and
 * runner may be absent between those steps, so methods check them before use. Starting a load
 * stops a load or resurgence still running, because both replace the runner.
 */
#include "src/game/GameManager.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/core/CommTools.h"
#include "src/core/EventUtil.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/LaunchOptions.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

Ref<GameManager>& m_instance() {
    static Ref<GameManager> instance;
    return instance;
}

const GameDataConfig* GameConfig() {
    const DataManager* data = DataManager::Instance();
    return data ? data->GameDataCfg.get() : nullptr;
}

// Counts from 0; with no player record the first level is used.
int SavedLevel() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    return record ? record->Level : 0;
}

}  // namespace

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
    t.Field("IsDebug", &GameManager::IsDebug)
        .Field("Debug_NoShowAds", &GameManager::Debug_NoShowAds);
}

// [SECTION] Instance and lifecycle

GameManager* GameManager::Instance() {
    if (GameManager* gm = Existing()) return gm;
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    GameManager* created = &scene->CreateGameObject("GameManager").AddComponent<GameManager>();
    m_instance() = created;
    return created;
}

// Looks in the cache first, then searches the active scene and caches what it finds. Unlike
// Instance it never creates a manager, so it suits callers that only want to ask.
GameManager* GameManager::Existing() {
    Ref<GameManager>& cached = m_instance();
    if (GameManager* gm = cached.Get()) return gm;
    Scene* scene = Scene::Active();
    GameManager* found = scene ? scene->FindObjectOfType<GameManager>() : nullptr;
    if (found) cached = found;
    return found;
}

void GameManager::Awake() {
    // The launch option can only switch debugging on; a value set in the scene is not switched
    // off.
    if (LaunchOptions::IsDebug()) IsDebug = true;
    DataManager::InitConfigs();
    DataManager::InitPlayerData();
    EventUtil::AddListener(EventEnum::GameStart, this, &GameManager::StartGame);
    EventUtil::AddListener(EventEnum::GameFail, this, &GameManager::GameFail);
    EventUtil::AddListener(EventEnum::GameWin, this, &GameManager::GameWin);
    EventUtil::AddListener(EventEnum::GameEndPoint, this, &GameManager::GameEndPoint);
}

void GameManager::Start() {
    if (ResManager* res = ResManager::Instance()) res->InitCommPrefabs();
    if (DataManager* data = DataManager::Instance()) data->UpdateDiscSkin();
    LoadLevelScene();
}

void GameManager::Update() {
    if (_vibrationTime >= 0) _vibrationTime -= Time::DeltaTime();
}

// [SECTION] Level loading

int GameManager::GetLevelTemplateIndex(int level, int count) {
    // No templates gives -1, which LoadingLevelScene would reject as an index.
    if (count <= 0) return -1;
    level = std::max(level, 0);
    if (level < count) return level;
    // Later passes replay the list shifted by one: with 5 templates, levels 5, 6, 7 and 8 get 1,
    // 2, 3 and 4. With two or more templates, template 0 therefore appears only in the first pass.
    const int rest = level % count;
    if (rest + 1 < count) return rest + 1;
    // The last level of a later pass: the replay order would point past the list. Pick one of
    // 2..count-2, neither the template just played (count-1) nor the next one (1), moving on
    // by one with every pass.
    if (count == 1) return 0;
    // With 2 or 3 templates the range 2..count-2 is empty, so 1 is the fallback.
    if (count <= 3) return 1;
    const int pass = level / count;
    // With 5 templates, level 9 is pass 1 and gets 2, level 14 is pass 2 and gets 3, level 19 gets
    // 2 again. The count is at least 4 here, so the divisor is never 0.
    return 2 + (pass - 1) % (count - 3);
}

void GameManager::LoadLevelScene() {
    const GameDataConfig* cfg = GameConfig();
    const int count = cfg ? static_cast<int>(cfg->LevelObjs.size()) : 0;
    if (count == 0) {
        Log::Error("no level to load: the game configuration lists no level templates (LevelObjs)");
        return;
    }
    const int index = GetLevelTemplateIndex(SavedLevel(), count);
    // Set at once, before the coroutine's first step, so the game no longer counts as playing
    // while the old level is still there.
    SetEnumGameState(EnumGameState::NoStart);
    // Two loads at once would leave two levels; a resurgence of the old level would revive
    // the runner into the new one.
    Scheduler& scheduler = GetScene().GetScheduler();
    if (_resurgence && scheduler.IsRunning(_resurgence)) {
        StopCoroutine(_resurgence);
        // The stopped coroutine can no longer hide its own countdown.
        if (UITipsManager* tips = UITipsManager::Instance()) tips->HideCountDown();
    }
    if (_loading) StopCoroutine(_loading);
    _resurgence = {};
    _loading = StartCoroutine(LoadingLevelScene(index));
}

bool GameManager::IsLoadingLevel() {
    return _loading && GetScene().GetScheduler().IsRunning(_loading);
}

bool GameManager::IsResurging() {
    return _resurgence && GetScene().GetScheduler().IsRunning(_resurgence);
}

// Works in stages with a frame between them: announce the load, remove the old level, build the
// new one, create the runner. After the wait it sends InitLevelSceneEnd; a missing template ends
// it early, without that event.
Routine GameManager::LoadingLevelScene(int levelId) {
    EventUtil::SendMessage(EventEnum::InitLevelScene);
    co_await NextFrame{};

    // The target goes first, so the camera stops following a runner that is removed with the level
    // it is parented to.
    if (CameraManager* camera = CameraManager::Instance()) camera->TargetTrans = nullptr;
    if (LevelController* level = CurLevelCtrl.Get()) GetScene().Destroy(&level->GetGameObject());
    CurLevelCtrl = nullptr;
    co_await NextFrame{};

    const GameDataConfig* cfg = GameConfig();
    // Checked again here because frames have passed since LoadLevelScene chose the index.
    if (!cfg || levelId < 0 || levelId >= static_cast<int>(cfg->LevelObjs.size()) ||
        !cfg->LevelObjs[levelId]) {
        Log::Error("no level template at index {} of the game configuration's LevelObjs", levelId);
        co_return;
    }
    GameObject* root = Instantiate(cfg->LevelObjs[levelId], nullptr, true);
    LevelController& levelCtrl = root->AddComponent<LevelController>();
    CurLevelCtrl = &levelCtrl;
    // LevelId is the player's level counted from 1, while levelId is a template index: with 5
    // templates and a saved level of 9, levelId is 2 and LevelId is 10.
    levelCtrl.LevelId = SavedLevel() + 1;
    if (CameraManager* camera = CameraManager::Instance())
        camera->UseLevelColors(cfg->BgColorsOfLevel(levelId));
    co_await NextFrame{};

    InitPlayer({0, 0, 0});
    float wait = 0.5f;
    // Only the first load to get this far waits 5 s, and not when debugging; later loads wait half
    // a second.
    if (_isLaunch) {
        _isLaunch = false;
        if (!IsDebug) wait = 5.0f;
    }
    co_await Seconds{wait};
    // The level's bodies are in the world by now: what Bullet needs while it runs is held.
    if (auto* physics = GetScene().GetSystem<PhysicsWorld>()) physics->ReserveMemory();
    EventUtil::SendMessage(EventEnum::InitLevelSceneEnd);
}

// Replaces the runner at a world position, both for a new level and for a resurgence. If it fails,
// PlayerCtrl stays null and the callers' checks skip the runner.
void GameManager::InitPlayer(const Vector3& initPos) {
    if (PlayerController* old = PlayerCtrl.Get()) GetScene().Destroy(&old->GetGameObject());
    PlayerCtrl = nullptr;
    const ResManager* res = ResManager::Instance();
    if (!res || !res->PlayerPfb) {
        Log::Error("no runner to create: the resource manager has no PlayerPfb template");
        return;
    }
    // As a child of the level, the runner is destroyed along with it.
    Transform* parent = CurLevelCtrl ? &CurLevelCtrl->GetTransform() : nullptr;
    GameObject* go = Instantiate(res->PlayerPfb, parent, false);
    go->GetTransform().SetPosition(initPos);
    PlayerController* player = go->GetComponentInChildren<PlayerController>(true);
    if (!player) {
        Log::Error("the runner template {} has no PlayerController", res->PlayerPfb->GetPath());
        return;
    }
    PlayerCtrl = player;
    player->SetLevelCtrl(CurLevelCtrl.Get());
    if (CameraManager* camera = CameraManager::Instance()) {
        // Must be set before the jump, which reads the target.
        camera->TargetTrans = &player->GetTransform();
        camera->ImmediateLookAt();
    }
}

// [SECTION] Game events

void GameManager::StartGame() {
    // First: the runner accepts state changes only while the game is playing.
    SetEnumGameState(EnumGameState::Playing);
    if (PlayerCtrl) PlayerCtrl->StartGame();
    // Resurgence ends with the same start event, so the guide also shows again after a revival in
    // level 1.
    if (CurLevelCtrl && CurLevelCtrl->LevelId == 1)
        if (UITipsManager* tips = UITipsManager::Instance())
            tips->ShowGuide(UITipsManager::GuideType::Start);
}

void GameManager::GameFail() {
    SetEnumGameState(EnumGameState::End);
}

void GameManager::GameWin(const std::any& finishPoint) {
    // The pointer form of any_cast gives null for an empty or different payload instead of
    // throwing; the walk then goes to the origin.
    const Vector3* point = std::any_cast<Vector3>(&finishPoint);
    // Still playing here, so the runner accepts its walk to the finish.
    if (PlayerCtrl) PlayerCtrl->MoveFinishPoint(point ? *point : Vector3{0, 0, 0});
    SetEnumGameState(EnumGameState::End);
}

void GameManager::GameEndPoint() {
    SetEnumGameState(EnumGameState::End);
    if (CurLevelCtrl) CurLevelCtrl->GameFinishSendGoldAward();
    if (DataManager* data = DataManager::Instance()) data->NextLevel();
}

// [SECTION] Gold, upgrades, resurgence, vibration

void GameManager::AddLevelGold(int gold) {
    if (CurLevelCtrl) CurLevelCtrl->AddBaseGold(gold);
}

void GameManager::AddLevelDashGold(bool isAdd, int num, int step) {
    LevelController* level = CurLevelCtrl.Get();
    if (!level) return;
    level->AddLevelDashGold(isAdd, num);
    // FinishStep holds the highest step reached, so the body is cut once per new step: after 3, a
    // 4 cuts, a second 4 does not. Step 10 is recorded without a cut.
    if (isAdd || step <= level->FinishStep) return;
    level->FinishStep = step;
    // The top step ends the dash without taking more of the body.
    if (step != 10 && PlayerCtrl) PlayerCtrl->CutBodyParam();
}

int GameManager::GetLevelFinalGold() const {
    return CurLevelCtrl ? CurLevelCtrl->GetFinalGoldNum() : 0;
}

void GameManager::GetLevelGoldAward(int multip) {
    if (CurLevelCtrl) CurLevelCtrl->GetLevelGoldAward(multip);
}

void GameManager::UpdatePlayerLevel() {
    if (PlayerCtrl) PlayerCtrl->InitPlayerLevel();
}

int GameManager::GetCurPlayerLevel() const {
    return CurLevelCtrl ? CurLevelCtrl->LevelId : SavedLevel();
}

// Only a dead runner in an existing level can be revived; other calls change nothing, not even the
// loading panel.
void GameManager::Resurgence() {
    if (!CurLevelCtrl || !PlayerCtrl || PlayerCtrl->GetPlayerState() != PlayerState::Die) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowLoadingPanel(true);
    _resurgence = StartCoroutine(IEResurgence());
}

Routine GameManager::IEResurgence() {
    co_await NextFrame{};

    LevelController* level = CurLevelCtrl.Get();
    PlayerController* dead = PlayerCtrl.Get();
    if (!level || !dead) co_return;  // the level went in the meantime
    // The place and disc count must be read before InitPlayer, which destroys the dead runner.
    const Vector3 point = level->GetResurgencePos(dead->GetTransform());
    const int deathDiscNum = dead->GetDeathDiscNum();
    InitPlayer(point + Vector3{0, 0.2f, 0});
    SetEnumGameState(EnumGameState::NoStart);
    co_await Seconds{1};

    const GameDataConfig* cfg = GameConfig();
    const int bonus = cfg ? cfg->ResurgenceAddDiscNum : 10;
    // The new runner gets the discs held at death plus the bonus: 7 with the fallback of 10 makes
    // 17. The pointer is checked again because a second has passed.
    if (PlayerCtrl) PlayerCtrl->UpdateDiscNum(deathDiscNum + bonus);
    if (UIManager* ui = UIManager::Instance()) ui->ShowLoadingPanel(false);
    static constexpr const char* kCountDown[] = {"3", "2", "1"};
    for (const char* text : kCountDown) {
        if (UITipsManager* tips = UITipsManager::Instance()) tips->ShowCountDown(text);
        co_await Seconds{1};
    }
    if (UITipsManager* tips = UITipsManager::Instance()) tips->HideCountDown();
    // Goes through the normal start event, so StartGame sets the state back to Playing and starts
    // the new runner.
    EventUtil::SendMessage(EventEnum::GameStart);
}

// Forwards a length in milliseconds to the phone if the player's record allows it, and ignores
// requests while the previous one still counts down in Update.
void GameManager::Vibration(int time) {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    if (!record || !record->IsVibration) return;
    if (_vibrationTime > 0) return;
    // No length, no vibration: it must not lock out the next real one either.
    if (time <= 0) return;
    // The lockout lasts at least 0.1 s: a 30 ms request blocks others for 100 ms, a 250 ms one for
    // 250 ms. The phone still receives the length asked for.
    _vibrationTime = static_cast<float>(std::max(time, 100)) / 1000.0f;
    try {
        CommTools::ExecuteJavaFunc("Vibrator", {BridgeValue(time)});
    } catch (const std::exception& e) {
        // Feedback only: a phone that cannot vibrate must not stop the pickup that asked.
        Log::Warning("vibration of {} ms failed: {}", time, e.what());
    }
}

}  // namespace Brawnlane
