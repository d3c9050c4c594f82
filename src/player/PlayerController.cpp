#include "src/player/PlayerController.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"

namespace Brawnlane {

using namespace Engine;

void PlayerController::Reflect(TypeBuilder<PlayerController>& t) {
    t.Field("BipTrans", &PlayerController::BipTrans)
        .Field("HeadPosTrans", &PlayerController::HeadPosTrans);
}

void PlayerController::Start() {
    InitBodySkin();
    UpdatePlayerState(PlayerState::Idle);
    InitPlayerLevel();
}

void PlayerController::StartGame() {
    UpdatePlayerState(PlayerState::Normal);
}

void PlayerController::UpdatePlayerState(PlayerState playerState) {
    const GameManager* gm = GameManager::Instance();
    const bool playing = gm && gm->GetEnumGameState() == EnumGameState::Playing;
    if (playerState != PlayerState::Idle && !playing) return;
    if (playerState == _playerState) return;
    if (_playerState == PlayerState::Die) return;
    _playerState = playerState;
    if (playerState == PlayerState::Normal) _bodyParam = 0;
}

void PlayerController::SetLevelCtrl(LevelController* levelCtrl) {
    _levelCtrl = levelCtrl;
}

LevelController* PlayerController::GetLevelCtrl() const {
    return _levelCtrl.Get();
}

void PlayerController::InitPlayerLevel() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    _initMuscleValue = data->GetPlayerMuscleValue();
    _initLimitValue = data->GetPlayerMuscleLimit();
    // The start discs are loaded without the limit test.
    _discNum = _initMuscleValue;
}

void PlayerController::InitBodySkin() {
    const DataManager* data = DataManager::Instance();
    const TemplateRef body = data ? data->GetBodySkinPfb() : nullptr;
    if (!body) return;
    if (Transform* old = BipTrans.Get()) GetScene().DestroyImmediate(&old->GetGameObject());
    BipTrans = nullptr;
    if (GameObject* model = Instantiate(body, &GetTransform(), false))
        BipTrans = &model->GetTransform();
}

void PlayerController::UpdateDiscNum(int num) {
    const int current = _discNum;
    if (current < num) {
        Log::Info("添加杠铃片{}", num - current);
        for (int i = 0; i < num - current; ++i)
            if (IsEnableAddDis()) {
                Log::Info("添加杠铃片");
                ++_discNum;
            }
    } else if (num < current) {
        _discNum = std::max(num, 0);
    }
}

void PlayerController::CutBodyParam() {
    _bodyParam = std::clamp(_bodyParam + 0.1f, 0.0f, 1.0f);
}

void PlayerController::PlayerDead(bool /*isOpenRagdoll*/, EnumFailureReasons /*failureReasons*/) {
    if (_isDead) return;
    _isDead = true;
    Log::Error("YOU DEAD");
    UpdatePlayerState(PlayerState::Die);
    if (CameraManager* camera = CameraManager::Instance()) camera->TargetTrans = nullptr;
    _deathDiscNum = _discNum;
    _discNum = 0;
    Invoke([this] { SendGameFail(); }, 1.0f);
}

void PlayerController::SendGameFail() {
    EventUtil::SendMessage(EventEnum::GameFail);
}

void PlayerController::MoveFinishPoint(const Vector3& finishPoint) {
    _finishPoint = finishPoint;
    UpdatePlayerState(PlayerState::MoveFinishPoint);
}

}  // namespace Brawnlane
