#include "src/GameTypeRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "src/core/GameObjectPoolInfo.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"

namespace Brawnlane {

void RegisterGameTypes() {
    auto& registry = Engine::TypeRegistry::Get();
    // core
    registry.RegisterComponent<ResManager>("ResManager");
    registry.RegisterComponent<GameObjectPoolInfo>("GameObjectPoolInfo");
    // data: the configuration records; the three assets load by their type name
    registry.RegisterRecord<MuscleStatusStruct>("MuscleStatusStruct");
    registry.RegisterRecord<DiscSkinStruct>("DiscSkinStruct");
    registry.RegisterRecord<BgColorStruct>("BgColorStruct");
    registry.RegisterRecord<PlayerBodySkinCfg>("PlayerBodySkinCfg");
    registry.RegisterRecord<PlayerLevelCfg>("PlayerLevelCfg");
    registry.RegisterRecord<GameDataConfig>("GameDataConfig");
    registry.RegisterRecord<PlayerCtrlData>("PlayerCtrlData");
    registry.RegisterRecord<PlayerSkinCfgData>("PlayerSkinCfgData");
    registry.RegisterComponent<DataManager>("DataManager");
    // game
    registry.RegisterComponent<GameManager>("GameManager");
    // player
    registry.RegisterComponent<PlayerController>("PlayerController");
    // feedback
    registry.RegisterRecord<CameraManager::CameraViewInfo>("CameraViewInfo");
    registry.RegisterComponent<CameraManager>("CameraManager");
    registry.RegisterComponent<AudioManager>("AudioManager");
    // ui
    registry.RegisterComponent<UIManager>("UIManager");
    registry.RegisterComponent<UITipsManager>("UITipsManager");
}

}  // namespace Brawnlane
