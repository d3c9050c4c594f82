/*
 * Keeps one level's gold tally and finds the place for a revival. Pickups and knocked-off people
 * raise the tally during the run, GameFinishSendGoldAward turns it into the final gold, and
 * GetLevelGoldAward pays multiples of that, so it has to come second.
 */
#include "src/game/LevelController.h"

#include "engine/core/Log.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/ui/UITipsManager.h"

namespace Brawnlane {

using namespace Engine;

void LevelController::Awake() {
    _levelDataEntity = LevelDataEntity{};
    FinishStep = 0;
    _moduleTrans.clear();
    const Transform& root = GetTransform();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i)
        _moduleTrans.emplace_back(root.GetChild(i));
}

void LevelController::AddBaseGold(int gold) {
    _levelDataEntity.BaseGold += gold;
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
}

// The tips get the new total, not the increase. The multiplier starts at 1, so a num of 2 shows 3;
// without a tips manager the tally still grows.
void LevelController::AddLevelDashGold(bool isAdd, int num) {
    UITipsManager* tips = UITipsManager::Instance();
    if (isAdd) {
        _levelDataEntity.DashAddGold += num;
        if (tips) tips->ChangeCombo(_levelDataEntity.DashAddGold);
    } else {
        _levelDataEntity.DashMultipGold += num;
        if (tips) tips->ChangeBonus(_levelDataEntity.DashMultipGold);
    }
}

int LevelController::GetGold() const {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->GetEnumGameState() == EnumGameState::End)
        return _levelDataEntity.BaseGold * _levelDataEntity.DashMultipGold;
    return _levelDataEntity.BaseGold;
}

// The product is taken before the tally is emptied: 30 gold times 3 pays 90. Call it once per
// level, because a second call would compute 0 and overwrite FinishGold.
void LevelController::GameFinishSendGoldAward() {
    const int gold = _levelDataEntity.BaseGold * _levelDataEntity.DashMultipGold;
    _levelDataEntity.BaseGold = 0;
    _levelDataEntity.DashMultipGold = 0;
    _levelDataEntity.FinishGold = gold;
    if (DataManager* data = DataManager::Instance()) data->AddGold(gold);
}

void LevelController::GetLevelGoldAward(int multip) {
    if (DataManager* data = DataManager::Instance())
        data->AddGold(multip * _levelDataEntity.FinishGold);
}

// Walks the modules from last to first, so they must be children in track order. With modules at z
// 0, 20 and 40 and the runner at 25, the one at 20 is chosen.
Vector3 LevelController::GetResurgencePos(const Transform& playerTrans) const {
    const float playerZ = playerTrans.GetPosition().z;
    for (auto it = _moduleTrans.rbegin(); it != _moduleTrans.rend(); ++it) {
        const Transform* module = it->Get();
        if (!module || !(module->GetPosition().z < playerZ)) continue;
        Log::Info("死亡区域：{}", module->GetName());
        for (std::size_t i = 0; i < module->GetChildCount(); ++i) {
            const Transform* child = module->GetChild(i);
            if (child->GetName() == "ResurgencePoint") return child->GetPosition();
        }
        return module->GetPosition();
    }
    return {0, 0, 0};
}

}  // namespace Brawnlane
