#include "src/GameTypeRegistration.h"

#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UiMethods.h"
#include "src/core/GameObjectPoolInfo.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/feedback/PulseScale.h"
#include "src/game/GameManager.h"
#include "src/player/BackNormalMachine.h"
#include "src/player/BackRunAnimMachine.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/player/FollowCtrl.h"
#include "src/player/PlayerController.h"
#include "src/player/ThrowUpAnimMachine.h"
#include "src/services/AboutCo.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/AdsManager.h"
#include "src/services/AnalyticsScenes.h"
#include "src/services/Main.h"
#include "src/services/TouchCo.h"
#include "src/services/VideoButton.h"
#include "src/track/BrickItem.h"
#include "src/track/MagnetFloorItem.h"
#include "src/track/SliderItem.h"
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
    registry.RegisterComponent<FollowCtrl>("FollowCtrl");
    registry.RegisterComponent<BarbellController>("BarbellController");
    registry.RegisterComponent<DiscItem>("DiscItem");
    Engine::StateMachineBehaviourRegistry::Register<BackNormalMachine>("BackNormalMachine");
    Engine::StateMachineBehaviourRegistry::Register<BackRunAnimMachine>("BackRunAnimMachine");
    Engine::StateMachineBehaviourRegistry::Register<ThrowUpAnimMachine>("ThrowUpAnimMachine");
    // track
    registry.RegisterComponent<BrickItem>("BrickItem");
    registry.RegisterComponent<MagnetFloorItem>("MagnetFloorItem");
    registry.RegisterComponent<SliderItem>("SliderItem");
    // feedback
    registry.RegisterRecord<CameraManager::CameraViewInfo>("CameraViewInfo");
    registry.RegisterComponent<CameraManager>("CameraManager");
    registry.RegisterComponent<AudioManager>("AudioManager");
    registry.RegisterComponent<PulseScale>("PulseScale");
    // ui
    registry.RegisterComponent<UIManager>("UIManager");
    registry.RegisterComponent<UITipsManager>("UITipsManager");
    // services
    registry.RegisterComponent<AdsManager>("AdsManager");
    registry.RegisterComponent<AdNetworkManager>("AdNetworkManager");
    registry.RegisterComponent<AnalyticsScenes>("AnalyticsScenes");
    registry.RegisterComponent<VideoButton>("VideoButton");
    registry.RegisterComponent<Main>("Main");
    registry.RegisterComponent<TouchCo>("TouchCo");
    registry.RegisterComponent<AboutCo>("AboutCo");
    Engine::UiMethods::Register("showVideo", &Main::showVideo);
}

}  // namespace Brawnlane
