/*
 * Ties the game's C++ types and button operations to the strings by which assets refer to them. A
 * single function fills several engine tables: components and records go to the type registry,
 * animator behaviours to a table of their own, member functions to the UI method table, and a few
 * asset checks are installed along the way. Nothing is kept on this side, since the engine's
 * tables hold the result. It has to run before a template naming these types is instantiated. The
 * compiler cannot compare the strings with the assets, so a renamed string must be changed in both
 * places.
 */
#include "src/GameTypeRegistration.h"

#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/text/GlyphCheck.h"
#include "engine/ui/UiMethods.h"
#include "src/core/GameObjectPoolInfo.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/feedback/PulseGlow.h"
#include "src/feedback/PulseScale.h"
#include "src/feedback/SpinBob.h"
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
#include "src/track/BarrierWallItem.h"
#include "src/track/BrickItem.h"
#include "src/track/BrickWallItem.h"
#include "src/track/ColouredEf.h"
#include "src/track/DashArea.h"
#include "src/track/DashEndArea.h"
#include "src/track/DashStartArea.h"
#include "src/track/DeadArea.h"
#include "src/track/DiamondItem.h"
#include "src/track/FinishArea.h"
#include "src/track/FinishDashArea.h"
#include "src/track/FinishDiamondArea.h"
#include "src/track/MagnetFloorItem.h"
#include "src/track/MagnetItem.h"
#include "src/track/PeopleIdle.h"
#include "src/track/ScorePeopleItem.h"
#include "src/track/SingleBridgeArea.h"
#include "src/track/SliderArea.h"
#include "src/track/SliderItem.h"
#include "src/track/SpecialArea.h"
#include "src/track/TrackItemCheck.h"
#include "src/ui/BarbellImage.h"
#include "src/ui/BarbellShowcase.h"
#include "src/ui/BodySkinItem.h"
#include "src/ui/CountingNumber.h"
#include "src/ui/DebugPanel.h"
#include "src/ui/FPSDisplay.h"
#include "src/ui/FailPanel.h"
#include "src/ui/GamePanel.h"
#include "src/ui/GetNewItemPanel.h"
#include "src/ui/LanguageText.h"
#include "src/ui/MainPanel.h"
#include "src/ui/MoneyTextUIItem.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/ShopItem.h"
#include "src/ui/ShopPanel.h"
#include "src/ui/SpawnerPanel.h"
#include "src/ui/StartGameArea.h"
#include "src/ui/Test.h"
#include "src/ui/UIButton.h"
#include "src/ui/UILoopAnim.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsAnim.h"
#include "src/ui/UITipsManager.h"
#include "src/ui/WinPanel.h"

namespace Brawnlane {

// To add a type, include its header and pick the call by its role: RegisterComponent for something
// attached to a scene object, RegisterRecord for a plain configuration structure,
// UiMethods::Register for an operation that a button calls. The template argument is the C++ type
// and the string is its name in data, so a class can be renamed in code while its string stays as
// it is.
void RegisterGameTypes() {
    // Bound by reference, so the registrations below land in the registry that Get() hands out and
    // not in a local copy.
    auto& registry = Engine::TypeRegistry::Get();
    // core
    registry.RegisterComponent<ResManager>("ResManager");
    // Pools also attach this component directly in code: BaseGameObjectPool::Create adds it to
    // each new object and initialises it with the pool's name. That path uses the C++ type and
    // does not depend on the string here.
    registry.RegisterComponent<GameObjectPoolInfo>("GameObjectPoolInfo");
    // data: the configuration records; the three assets load by their type name
    registry.RegisterRecord<MuscleStatusStruct>("MuscleStatusStruct");
    // No include above is named after these records; their declarations arrive through another of
    // the included headers.
    registry.RegisterRecord<DiscSkinStruct>("DiscSkinStruct");
    registry.RegisterRecord<BgColorStruct>("BgColorStruct");
    registry.RegisterRecord<PlayerBodySkinCfg>("PlayerBodySkinCfg");
    registry.RegisterRecord<PlayerLevelCfg>("PlayerLevelCfg");
    // The same string appears again in the muscle title glyph check further down. Nothing links
    // the two at compile time, so a rename has to touch both.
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
    // Animator behaviours do not go through `registry`. They have a separate table with a static
    // Register, and adding one as a component instead would leave it out of that table.
    Engine::StateMachineBehaviourRegistry::Register<BackNormalMachine>("BackNormalMachine");
    Engine::StateMachineBehaviourRegistry::Register<BackRunAnimMachine>("BackRunAnimMachine");
    Engine::StateMachineBehaviourRegistry::Register<ThrowUpAnimMachine>("ThrowUpAnimMachine");
    // track
    registry.RegisterComponent<BrickItem>("BrickItem");
    registry.RegisterComponent<DiamondItem>("DiamondItem");
    registry.RegisterComponent<MagnetItem>("MagnetItem");
    registry.RegisterComponent<MagnetFloorItem>("MagnetFloorItem");
    registry.RegisterComponent<BrickWallItem>("BrickWallItem");
    registry.RegisterComponent<BarrierWallItem>("BarrierWallItem");
    registry.RegisterComponent<SliderItem>("SliderItem");
    RegisterTrackItemCheck();
    // BaseArea is registered under its own name beside the more specific areas, so data can name
    // it directly. Its declaration comes in through one of the other headers, so removing an area
    // include that looks unneeded can break this line.
    registry.RegisterComponent<BaseArea>("BaseArea");
    registry.RegisterComponent<SliderArea>("SliderArea");
    registry.RegisterComponent<SingleBridgeArea>("SingleBridgeArea");
    registry.RegisterComponent<SpecialArea>("SpecialArea");
    registry.RegisterComponent<DeadArea>("DeadArea");
    registry.RegisterComponent<DashStartArea>("DashStartArea");
    registry.RegisterComponent<DashEndArea>("DashEndArea");
    registry.RegisterComponent<FinishArea>("FinishArea");
    registry.RegisterComponent<FinishDiamondArea>("FinishDiamondArea");
    registry.RegisterComponent<DashArea>("DashArea");
    // Score ranges are a record, not a component: they are data held by something else and are not
    // attached to an object by themselves.
    registry.RegisterRecord<ScoreRangeStruct>("ScoreRangeStruct");
    registry.RegisterComponent<FinishDashArea>("FinishDashArea");
    registry.RegisterComponent<ScorePeopleItem>("ScorePeopleItem");
    registry.RegisterComponent<PeopleIdle>("PeopleIdle");
    registry.RegisterComponent<ColouredEf>("ColouredEf");
    // feedback
    registry.RegisterRecord<CameraManager::CameraViewInfo>("CameraViewInfo");
    // The record registered just above is nested in this class, but its data name is the bare
    // "CameraViewInfo" without the outer class. A second nested type called CameraViewInfo
    // elsewhere would therefore need a different string.
    registry.RegisterComponent<CameraManager>("CameraManager");
    registry.RegisterComponent<AudioManager>("AudioManager");
    registry.RegisterComponent<PulseScale>("PulseScale");
    registry.RegisterComponent<PulseGlow>("PulseGlow");
    registry.RegisterComponent<SpinBob>("SpinBob");
    // ui
    registry.RegisterComponent<UIManager>("UIManager");
    registry.RegisterComponent<UITipsManager>("UITipsManager");
    registry.RegisterComponent<UIButton>("UIButton");
    registry.RegisterComponent<BarbellImage>("BarbellImage");
    registry.RegisterComponent<BarbellShowcase>("BarbellShowcase");
    registry.RegisterComponent<LanguageText>("LanguageText");
    registry.RegisterComponent<UILoopAnim>("UILoopAnim");
    registry.RegisterComponent<MainPanel>("MainPanel");
    registry.RegisterComponent<StartGameArea>("StartGameArea");
    registry.RegisterComponent<MoneyTextUIItem>("MoneyTextUIItem");
    registry.RegisterComponent<GamePanel>("GamePanel");
    registry.RegisterComponent<UITipsAnim>("UITipsAnim");
    registry.RegisterComponent<CountingNumber>("CountingNumber");
    registry.RegisterComponent<SpawnerPanel>("SpawnerPanel");
    registry.RegisterComponent<WinPanel>("WinPanel");
    registry.RegisterComponent<FailPanel>("FailPanel");
    registry.RegisterComponent<GetNewItemPanel>("GetNewItemPanel");
    // ui: the labels in both languages and the muscle titles must exist in the UI font
    Engine::RegisterGlyphCheck("Template", "language texts", {"Chinese", "English"});
    // "Name" and "EnglishName" are given as text, so renaming those fields in the configuration
    // has to be repeated here for the titles to stay covered.
    Engine::RegisterGlyphCheck("GameDataConfig", "muscle titles", {"Name", "EnglishName"});
    // ui: the operations the canvas's buttons call
    using Engine::UiMethods;
    // The string carries no class name; the class comes only from the member pointer. Operations
    // of different panels thus share one set of names, and a new one needs a string not yet used
    // in this function.
    UiMethods::Register("BtnEvent_UpMuscleLevel", &MainPanel::BtnEvent_UpMuscleLevel);
    UiMethods::Register("BtnEvent_UpLimitLevel", &MainPanel::BtnEvent_UpLimitLevel);
    UiMethods::Register("OpenGetNewItemPanel", &UIManager::OpenGetNewItemPanel);
    UiMethods::Register("GetLevelGoldAward", &WinPanel::GetLevelGoldAward);
    UiMethods::Register("ReloadLevel", &FailPanel::ReloadLevel);
    UiMethods::Register("LoadNextLevel", &GetNewItemPanel::LoadNextLevel);
    UiMethods::Register("NotNowBtn", &GetNewItemPanel::NotNowBtn);
    // Taken from the base class, so one entry can serve the classes derived from UIItemBase. A
    // call through a member pointer still reaches an override if the method is virtual.
    UiMethods::Register("OnOff", &UIItemBase::OnOff);
    // services
    registry.RegisterComponent<AdsManager>("AdsManager");
    registry.RegisterComponent<AdNetworkManager>("AdNetworkManager");
    registry.RegisterComponent<AnalyticsScenes>("AnalyticsScenes");
    registry.RegisterComponent<VideoButton>("VideoButton");
    registry.RegisterComponent<Main>("Main");
    registry.RegisterComponent<TouchCo>("TouchCo");
    registry.RegisterComponent<AboutCo>("AboutCo");
    // Starts with a lower-case letter, unlike the other operation names here, and data must spell
    // it the same way. The qualified name refers to the same class as the using-declaration above.
    Engine::UiMethods::Register("showVideo", &Main::showVideo);

    // Shop, settings and the debug tools.
    registry.RegisterComponent<ShopPanel>("ShopPanel");
    registry.RegisterComponent<ShopItem>("ShopItem");
    registry.RegisterComponent<BodySkinItem>("BodySkinItem");
    registry.RegisterComponent<SettingPanel>("SettingPanel");
    registry.RegisterComponent<DebugPanel>("DebugPanel");
    registry.RegisterComponent<FPSDisplay>("FPSDisplay");
    registry.RegisterComponent<Test>("Test");
    ShopPanel::RegisterAssetCheck();
    // Like OnOff, these two are bound once on the base. Registering them per panel would hand in
    // the same string again for each panel.
    UiMethods::Register("Show", &UIItemBase::Show);
    UiMethods::Register("Hide", &UIItemBase::Hide);
    UiMethods::Register("BtnEvent_UpdateTabs", &ShopPanel::BtnEvent_UpdateTabs);
    UiMethods::Register("BtnEvent_BuyBodySkin", &ShopPanel::BtnEvent_BuyBodySkin);
    // This operation and BtnEvent_Selected belong to the single shop entries, ShopItem and
    // BodySkinItem, whereas the tab and purchase operations belong to ShopPanel. A button must
    // therefore target the component that declares the method.
    UiMethods::Register("SelectedShopItem", &ShopItem::SelectedShopItem);
    UiMethods::Register("BtnEvent_Selected", &BodySkinItem::BtnEvent_Selected);
    UiMethods::Register("OpenOrCloseAudio", &SettingPanel::OpenOrCloseAudio);
    UiMethods::Register("OpenOrCloseVibration", &SettingPanel::OpenOrCloseVibration);
    // Easily confused with two names registered earlier: "LoadLevel" is the debug panel's,
    // "ReloadLevel" the fail panel's and "LoadNextLevel" the new item panel's.
    UiMethods::Register("LoadLevel", &DebugPanel::LoadLevel);
    UiMethods::Register("AddGold", &DebugPanel::AddGold);
    UiMethods::Register("ClearGold", &DebugPanel::ClearGold);
    UiMethods::Register("ClearLevel", &DebugPanel::ClearLevel);
    UiMethods::Register("UnLockDiscSkin", &DebugPanel::UnLockDiscSkin);
    UiMethods::Register("ClearDiscSkin", &DebugPanel::ClearDiscSkin);
    UiMethods::Register("BtnEvent_TestLevelStart", &DebugPanel::BtnEvent_TestLevelStart);
    UiMethods::Register("BtnEvent_TestVideo", &DebugPanel::BtnEvent_TestVideo);
    UiMethods::Register("BtnEvent_CycleAdMode", &DebugPanel::BtnEvent_CycleAdMode);
}

}  // namespace Brawnlane
