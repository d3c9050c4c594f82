#include "src/data/DataManager.h"

#include "src/core/SceneInstance.h"

#include <algorithm>
#include <cstdint>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/PreferenceStore.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr int kDefaultMuscleValue = 2;
constexpr int kDefaultMuscleLimit = 24;
constexpr int kDefaultBodySkinAdsCount = 3;

bool Contains(const std::optional<std::vector<int>>& list, int id) {
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

void DataManager::Reflect(TypeBuilder<DataManager>& t) {
    t.Field("GameDataCfg", &DataManager::GameDataCfg)
        .Field("GamePlayerCtrlData", &DataManager::GamePlayerCtrlData)
        .Field("PlayerSkinCfgData", &DataManager::PlayerSkinCfgData);
}

DataManager* DataManager::Instance() {
    return SceneInstance<DataManager>::Get();
}

void DataManager::Awake() {
    SceneInstance<DataManager>::Set(this);
    _playerCtrlData = GamePlayerCtrlData;
    // A phone may end the app at any time once it is in the background: nothing may wait.
    _lifecycleId = AppLifecycle::Subscribe([](AppLifecycleEvent e) {
        if (e != AppLifecycleEvent::DidEnterForeground) SavePendingData();
    });
}

void DataManager::OnDestroy() {
    AppLifecycle::Unsubscribe(_lifecycleId);
    SceneInstance<DataManager>::Clear(this);
}

// [SECTION] Configuration

const ::Brawnlane::PlayerCtrlData* DataManager::GetPlayerCtrlData() {
    return _playerCtrlData.get();
}

const std::map<int, PlayerLevelCfg>& DataManager::GetPlayerLevelCfgDic() {
    return _playerLevelCfgDic;
}

bool DataManager::LoadPlayerLevelTable(std::vector<PlayerLevelCfg>& rows, std::string& error) {
    const std::string path = std::string(ResManager::ConfigPath) + "PlayerLevelCfg";
    const std::string file = Resources::AssetPath(path) + ".json";
    const std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        error = file + ": the level table is missing";
        return false;
    }
    std::string why;
    if (!PlayerLevelCfg::ParseTable(*text, rows, why)) {
        error = file + ": " + why;
        return false;
    }
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto [it, added] = seen.emplace(rows[i].Level, i);
        if (!added) {
            error = file + ": [" + std::to_string(i) + "].Level: level " +
                    std::to_string(rows[i].Level) + " is already the level of row [" +
                    std::to_string(it->second) + "]; levels must be unique";
            return false;
        }
    }
    return true;
}

bool DataManager::InitConfigs() {
    // A fresh start each time, so a second load never keeps the highest level of an older table.
    _playerLevelCfgDic.clear();
    MaxPlayerLevel = 0;
    _configError.clear();
    std::vector<PlayerLevelCfg> rows;
    if (!LoadPlayerLevelTable(rows, _configError)) {
        rows.clear();
        Log::Error("{}", _configError);
        return false;
    }
    for (const PlayerLevelCfg& row : rows) {
        if (row.Level > MaxPlayerLevel) MaxPlayerLevel = row.Level;
        _playerLevelCfgDic[row.Level] = row;
    }
    Log::Info("共加载{}条玩家等级配置信息", _playerLevelCfgDic.size());
    return true;
}

bool DataManager::CheckConfig(std::string& error) const {
    const std::string where = GetGameObject().GetPath() + ": DataManager.";
    if (!GameDataCfg)
        error = where + "GameDataCfg is not set";
    else if (!GamePlayerCtrlData)
        error = where + "GamePlayerCtrlData is not set";
    else if (!PlayerSkinCfgData)
        error = where + "PlayerSkinCfgData is not set";
    else if (GameDataCfg->LevelObjs.empty())
        error = where + "GameDataCfg has no level templates in LevelObjs";
    else if (std::any_of(GameDataCfg->LevelObjs.begin(), GameDataCfg->LevelObjs.end(),
                         [](const TemplateRef& t) { return !t; }))
        error = where + "GameDataCfg.LevelObjs has an empty entry";
    else if (!_configError.empty())
        error = _configError;
    else
        return true;
    return false;
}

const PlayerLevelCfg* DataManager::GetPlayerLevelCfg(bool isMuscle) const {
    if (!_playerData) return nullptr;
    const int level = isMuscle ? _playerData->MuscleLevel : _playerData->MuscleLimitLevel;
    auto it = _playerLevelCfgDic.find(std::min(level, MaxPlayerLevel));
    return it == _playerLevelCfgDic.end() ? nullptr : &it->second;
}

// [SECTION] Save data

std::string DataManager::GetStoreString(const std::string& name) {
    return PlayerPrefs::GetString(kKeyPrefix + name, "");
}

bool DataManager::SetStoreString(const std::string& name, const std::string& value) {
    return PlayerPrefs::SetString(kKeyPrefix + name, value);
}

void DataManager::InitPlayerData() {
    Log::Info("开始加载玩家数据");
    const std::string text = GetStoreString(kPlayerDataName);
    PlayerDataEntity data = PlayerDataEntity::CreateNew();
    if (!text.empty()) {
        std::string why;
        if (std::optional<PlayerDataEntity> loaded = PlayerDataEntity::FromJson(text, why))
            data = std::move(*loaded);
        else
            BackupUnreadableRecord(text, why);
    }
    _playerData = std::make_unique<PlayerDataEntity>(std::move(data));
    _unsaved = false;
    _playerData->RepairData(MaxPlayerLevel);
}

void DataManager::BackupUnreadableRecord(const std::string& text, const std::string& reason) {
    // Earlier backups are never overwritten; the same text is kept only once, so starting
    // again on the same unreadable record does not pile up copies.
    std::string name;
    for (int n = 1;; ++n) {
        name = kPlayerDataBackupName + (n == 1 ? std::string() : std::to_string(n));
        if (!PlayerPrefs::HasKey(kKeyPrefix + name)) break;
        if (GetStoreString(name) == text) {
            Log::Warning("玩家数据无法读取（{}），原文已在 {}{} 中；使用新的玩家数据", reason,
                         kKeyPrefix, name);
            return;
        }
    }
    if (!SetStoreString(name, text)) {
        Log::Error("玩家数据无法读取（{}），备份到 {}{} 失败；使用新的玩家数据", reason, kKeyPrefix,
                   name);
        return;
    }
    Log::Warning("玩家数据无法读取（{}），原文已备份到 {}{}；使用新的玩家数据", reason, kKeyPrefix,
                 name);
}

void DataManager::SaveData() {
    if (_playerData && SetStoreString(kPlayerDataName, _playerData->ToJson())) _unsaved = false;
}

bool DataManager::SavePendingData() {
    if (!_unsaved) return false;
    SaveData();
    return !_unsaved;
}

PlayerDataEntity* DataManager::GetPlayerData() {
    return _playerData.get();
}

const DiscSkinStruct& DataManager::GetPlayerDiscSkin() {
    return _playerDiscSkin;
}

// [SECTION] Progression

int DataManager::GetPlayerGold() const {
    int gold = _playerData ? _playerData->Gold : 0;
    if (GameManager* gm = GameManager::Instance(); gm && gm->CurLevelCtrl)
        gold += gm->CurLevelCtrl->GetGold();
    return gold;
}

void DataManager::AddGold(int gold) {
    if (!_playerData) return;
    const long long sum = static_cast<long long>(_playerData->Gold) + gold;
    _playerData->Gold = static_cast<int>(std::clamp<long long>(sum, 0, INT32_MAX));
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
}

bool DataManager::CostGold(int gold) {
    if (!_playerData || _playerData->Gold < gold) return false;
    AddGold(-gold);
    return true;
}

int DataManager::GetPlayerMuscleValue() const {
    if (!_playerData) return kDefaultMuscleValue;
    auto it = _playerLevelCfgDic.find(_playerData->MuscleLevel);
    return it == _playerLevelCfgDic.end() ? kDefaultMuscleValue : it->second.MuscleLevel;
}

int DataManager::GetPlayerMuscleLimit() const {
    if (!_playerData) return kDefaultMuscleLimit;
    auto it = _playerLevelCfgDic.find(_playerData->MuscleLimitLevel);
    return it == _playerLevelCfgDic.end() ? kDefaultMuscleLimit : it->second.UpperLimit;
}

bool DataManager::UpPlayerLevel(bool isMuscle) {
    const PlayerLevelCfg* cfg = GetPlayerLevelCfg(isMuscle);
    if (!cfg || cfg->Price <= 0) return false;
    if (!CostGold(cfg->Price)) return false;
    ++(isMuscle ? _playerData->MuscleLevel : _playerData->MuscleLimitLevel);
    SaveData();
    if (GameManager* gm = GameManager::Instance()) gm->UpdatePlayerLevel();
    return true;
}

void DataManager::Debug_ClearPlayerLevel() {
    if (!_playerData) return;
    _playerData->MuscleLevel = 1;
    _playerData->MuscleLimitLevel = 1;
    SaveData();
    if (GameManager* gm = GameManager::Instance()) gm->UpdatePlayerLevel();
}

void DataManager::NextLevel() {
    if (_playerData) UpdateLevel(_playerData->Level + 1);
}

void DataManager::UpdateLevel(int levelId) {
    if (!_playerData) return;
    _playerData->Level = levelId;
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateLevelText);
}

void DataManager::UpdateDiscSkin() {
    if (_playerData && GameDataCfg) {
        const auto& skins = GameDataCfg->DiscSkinStructs;
        auto it = std::find_if(skins.begin(), skins.end(), [&](const DiscSkinStruct& s) {
            return s.Id == _playerData->SkinId;
        });
        if (it != skins.end()) _playerDiscSkin = *it;
    }
    EventUtil::SendMessage(EventEnum::UpdateDiscSkin);
}

void DataManager::SelectedDiscSkin(int skinId) {
    if (!_playerData || !Contains(_playerData->SkinList, skinId)) return;
    _lastSkinId = _playerData->SkinId;
    _playerData->SkinId = skinId;
    SaveData();
    UpdateDiscSkin();
}

void DataManager::SelectLastSkin() {
    // Without an earlier selection there is nothing to go back to; selecting the initial 0
    // would store a skin nobody owns.
    if (!_playerData || !Contains(_playerData->SkinList, _lastSkinId)) return;
    _playerData->SkinId = _lastSkinId;
    SaveData();
    UpdateDiscSkin();
}

void DataManager::UnLockDiscSkin(int skinId) {
    if (!_playerData) return;
    if (!_playerData->SkinList) _playerData->SkinList.emplace();
    _playerData->SkinList->push_back(skinId);
    SaveData();
    UpdateDiscSkin();
}

int DataManager::GetNoHaveSkinId() const {
    if (!_playerData || !GameDataCfg) return -1;
    std::vector<int> candidates;
    for (const DiscSkinStruct& s : GameDataCfg->DiscSkinStructs)
        if (!s.IsAds && !Contains(_playerData->SkinList, s.Id)) candidates.push_back(s.Id);
    if (candidates.empty()) return -1;
    return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

void DataManager::UpdateSkinStep() {
    if (!_playerData) return;
    ++_playerData->SkinStep;
    SaveData();
}

void DataManager::Deubg_UnLockDiscSkin() {
    if (!_playerData || !GameDataCfg) return;
    for (const DiscSkinStruct& s : GameDataCfg->DiscSkinStructs)
        if (!Contains(_playerData->SkinList, s.Id)) {
            UnLockDiscSkin(s.Id);
            return;
        }
}

void DataManager::Deubg_ClearDiscSkin() {
    if (!_playerData) return;
    _playerData->SkinList = std::vector<int>{};
    _playerData->RepairData(MaxPlayerLevel);
    SaveData();
    UpdateDiscSkin();
}

void DataManager::OpenOrCloseAudio(bool isOpen) {
    if (!_playerData) return;
    _playerData->IsAudio = isOpen;
    SaveData();
    if (AudioManager* audio = AudioManager::Instance()) audio->UpdateAudioOpenState();
}

void DataManager::OpenOrCloseVibration(bool isOpen) {
    if (!_playerData) return;
    _playerData->IsVibration = isOpen;
    SaveData();
}

void DataManager::SelectedBodySkin(int skinId) {
    if (!_playerData || !Contains(_playerData->BodySkinList, skinId) ||
        skinId == _playerData->BodySkinId)
        return;
    _playerData->BodySkinId = skinId;
    SaveData();
    if (GameManager* gm = GameManager::Instance(); gm && gm->PlayerCtrl)
        gm->PlayerCtrl->InitBodySkin();
}

void DataManager::UnLockBodySkin(int skinId) {
    if (!_playerData) return;
    if (!_playerData->BodySkinList) _playerData->BodySkinList.emplace();
    if (!Contains(_playerData->BodySkinList, skinId)) _playerData->BodySkinList->push_back(skinId);
    SaveData();
    SelectedBodySkin(skinId);
}

TemplateRef DataManager::GetBodySkinPfb() const {
    if (!_playerData || !PlayerSkinCfgData) return nullptr;
    for (const PlayerBodySkinCfg& cfg : PlayerSkinCfgData->PlayerBodySkinCfgs)
        if (cfg.Id == _playerData->BodySkinId) return cfg.SkinBody;
    return nullptr;
}

bool DataManager::AddAdsBodySkinStep(int skinId) {
    if (!_playerData) return false;
    if (!_playerData->AdsSkinList) _playerData->AdsSkinList.emplace();
    const int count = ++(*_playerData->AdsSkinList)[skinId];
    const int needed = GameDataCfg ? GameDataCfg->BodySkinAdsCount : kDefaultBodySkinAdsCount;
    if (count < needed) {
        _unsaved = true;
        return false;
    }
    UnLockBodySkin(skinId);
    return true;
}

int DataManager::GetAdsBodySkinViewCount(int skinId) const {
    if (!_playerData || !_playerData->AdsSkinList) return 0;
    auto it = _playerData->AdsSkinList->find(skinId);
    return it == _playerData->AdsSkinList->end() ? 0 : it->second;
}

}  // namespace Brawnlane
