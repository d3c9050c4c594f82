// LevelController: added by the game manager to every level it loads. It knows the level's
// number and its track modules (the level root's direct children), keeps the level's gold
// tally, pays the gold at the end, and says where a revived runner stands.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/game/LevelDataEntity.h"

namespace Brawnlane {

class LevelController : public Engine::Component {
public:
    /// The level number shown to the user: the saved level number plus one.
    int LevelId = 0;
    /// The highest finish step reached in the finish dash.
    int FinishStep = 0;

    void Awake() override;

    /// Adds collected gold and announces UpdateGoldText.
    void AddBaseGold(int gold);
    /// With isAdd the combo count grows by num, otherwise the multiplier; the counter follows.
    void AddLevelDashGold(bool isAdd, int num);
    /// The level's gold as the gold counter shows it: multiplied once the game state is End.
    int GetGold() const;
    int GetFinalGoldNum() const { return _levelDataEntity.FinishGold; }
    /// Pays base gold times the multiplier into the saved gold; the tally is emptied and the
    /// payment kept as the final gold.
    void GameFinishSendGoldAward();
    /// Pays multip times the final gold into the saved gold.
    void GetLevelGoldAward(int multip);
    /// The "ResurgencePoint" of the last module lying behind the runner (the module itself if
    /// it has none), or the origin when no module lies behind it.
    Engine::Vector3 GetResurgencePos(const Engine::Transform& playerTrans) const;

    const LevelDataEntity& GetLevelDataEntity() const { return _levelDataEntity; }

private:
    LevelDataEntity _levelDataEntity;
    std::vector<Engine::Ref<Engine::Transform>> _moduleTrans;
};

}  // namespace Brawnlane
