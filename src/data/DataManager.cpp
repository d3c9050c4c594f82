/*
 * Holds the level table and the player record in static members, while the scene component
 * supplies the assets, subscribes to the app's lifecycle and runs the save notice. InitConfigs has
 * to come before InitPlayerData, because the record is repaired against the highest level of the
 * table. A typical progression method does nothing without a record; otherwise it changes the
 * record in place, calls SaveData and then tells the interface or the running game. A failed save
 * does not undo the change: it stays in memory, and the flags _unsaved and _saveFailing let
 * SavePendingData find it later.
 */
#include "src/data/DataManager.h"

#include "src/core/SceneInstance.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "src/core/CommEnum.h"
#include "src/core/CommTools.h"
#include "src/core/EventUtil.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// These stand in when the record, the table row or the game configuration is absent, so that the
// getters still have a number to work with.
constexpr int kDefaultMuscleValue = 2;
constexpr int kDefaultMuscleLimit = 24;
constexpr int kDefaultBodySkinAdsCount = 3;

// A list that was never created counts as owning nothing, so callers need no test of their own.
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
    // This static reference is what GetPlayerCtrlData reads without an instance; OnDestroy does
    // not reset it.
    _playerCtrlData = GamePlayerCtrlData;
    UiSystem::Of(GetScene()).AddGuiDrawer(*this, [] { DrawSaveNotice(); });
    // A phone may end the app at any time once it is in the background: nothing may wait.
    _lifecycleId = AppLifecycle::Subscribe([](AppLifecycleEvent e) {
        // Events can follow one another closely; SavePendingData writes only if something is
        // pending, so a repeated event after a successful save costs no second write.
        if (e != AppLifecycleEvent::DidEnterForeground) SavePendingData();
    });
}

// The slot is cleared only if it still holds this manager, so one that woke later and took the
// slot is not forgotten.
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

// The rows are meant for use only when this returns true. Each error starts with the asset's file
// name, because the text is logged and shown as it stands, without further context.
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
    if (!PlayerLevelCfg::CheckTable(rows, why)) {
        error = file + ": " + why;
        return false;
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
    // The highest level is found by comparison, so the rows may come in any order: levels 2, 5, 1
    // give 5.
    for (const PlayerLevelCfg& row : rows) {
        if (row.Level > MaxPlayerLevel) MaxPlayerLevel = row.Level;
        _playerLevelCfgDic[row.Level] = row;
    }
    Log::Info("共加载{}条玩家等级配置信息", _playerLevelCfgDic.size());
    return true;
}

// Reports the first problem found. The order matters, since GameDataCfg must be known to be set
// before its LevelObjs is looked at. The table is judged only by the error InitConfigs left
// behind, so InitConfigs has to have run before this check.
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
    // A saved level of 12 with a table ending at 10 uses row 10. The returned pointer refers into
    // the table, so it must not be kept across another InitConfigs, which clears the map.
    auto it = _playerLevelCfgDic.find(std::min(level, MaxPlayerLevel));
    return it == _playerLevelCfgDic.end() ? nullptr : &it->second;
}

// [SECTION] Save data

StoreRead DataManager::ReadStore(const std::string& name) {
    return PlayerPrefs::Read(kKeyPrefix + name);
}

StoreWrite DataManager::WriteStore(const std::string& name, const std::string& value) {
    return PlayerPrefs::Write(kKeyPrefix + name, value);
}

// Every piece of state from an earlier load is dropped first, so a failure below leaves no old
// record that could still be saved. The result is false only when the store could not be read;
// absent, empty or unreadable text still ends with a usable record.
bool DataManager::InitPlayerData() {
    Log::Info("开始加载玩家数据");
    _playerData.reset();
    _playerDataError.clear();
    _pendingBackup.reset();
    _saveFailing = false;
    _saveNoticeLeft = 0;
    StoreRead read = ReadStore(kPlayerDataName);
    // The first read counts as attempt 1: with 3 attempts and a pause of 200 ms there are at most
    // two more reads, and the calling thread sleeps 400 ms in total, besides the time of the
    // reads.
    for (int attempt = 1; read.Failed() && attempt < _readRetry.Attempts; ++attempt) {
        Log::Warning("读取玩家数据失败（{}），稍后重试", read.Error);
        std::this_thread::sleep_for(_readRetry.Pause);
        read = ReadStore(kPlayerDataName);
    }
    if (read.Failed()) {
        // Going on with a new record would overwrite the real one with the first change.
        _playerDataError = "cannot read the saved player record " + std::string(kKeyPrefix) +
                           kPlayerDataName + " from " + PlayerPrefs::File().string() + " (" +
                           read.Error + "); nothing was changed";
        Log::Error("{}", _playerDataError);
        return false;
    }
    // The new record stays in use when the store has no text, an empty text, or one that cannot be
    // parsed.
    PlayerDataEntity data = PlayerDataEntity::CreateNew();
    if (read.Found() && !read.Value.empty()) {
        std::string why;
        std::vector<std::string> repaired;
        if (std::optional<PlayerDataEntity> loaded =
                PlayerDataEntity::FromJson(read.Value, why, &repaired)) {
            data = std::move(*loaded);
            for (const std::string& note : repaired)
                Log::Warning("玩家数据 {}", note);
            if (!repaired.empty()) why = "修复了" + std::to_string(repaired.size()) + "项";
        } else {
            why = "无法读取，使用新的玩家数据：" + why;
        }
        // A non-empty reason is what asks for a backup. It is tried at once; if that fails, the
        // original text and the reason are held so that SaveData can try again before it
        // overwrites the record.
        if (!why.empty() && !BackupRecord(read.Value, why)) _pendingBackup.emplace(read.Value, why);
    }
    _playerData = std::make_unique<PlayerDataEntity>(std::move(data));
    _unsaved = false;
    // Corrections made by this call do not set _unsaved, so they reach the store along with the
    // next change that is saved.
    _playerData->RepairData(MaxPlayerLevel);
    return true;
}

bool DataManager::BackupRecord(const std::string& text, const std::string& reason) {
    // Earlier backups are never overwritten; the same text is kept only once, so starting
    // again on the same record does not pile up copies.
    std::string name;
    // The names tried are PlayerDataBackup, PlayerDataBackup2, PlayerDataBackup3 and so on, until
    // one is free or already holds this text.
    for (int n = 1;; ++n) {
        name = kPlayerDataBackupName + (n == 1 ? std::string() : std::to_string(n));
        const StoreRead existing = ReadStore(name);
        // A name that cannot be read must not be taken as free, or the write below could replace
        // an earlier backup.
        if (existing.Failed()) {
            Log::Error("玩家数据（{}）无法备份：{}", reason, existing.Error);
            return false;
        }
        if (existing.Absent()) break;
        if (existing.Value == text) {
            Log::Warning("玩家数据（{}）的原文已在 {}{} 中", reason, kKeyPrefix, name);
            return true;
        }
    }
    if (StoreWrite w = WriteStore(name, text); !w) {
        Log::Error("玩家数据（{}）备份到 {}{} 失败：{}", reason, kKeyPrefix, name, w.Error);
        return false;
    }
    Log::Warning("玩家数据（{}），原文已备份到 {}{}", reason, kKeyPrefix, name);
    return true;
}

// Returns true only when the record was written. Most callers ignore the result, because a failure
// is recorded here in _saveFailing and the change remains in memory for the next attempt.
bool DataManager::SaveData() {
    if (!_playerData) return false;
    std::string error;
    // The stored original must be safe in its backup before the repaired record replaces it.
    if (_pendingBackup) {
        // Once the backup succeeds it is forgotten, so later saves skip this step. While it fails,
        // the error keeps the record from being written and the stored original stays untouched.
        if (BackupRecord(_pendingBackup->first, _pendingBackup->second))
            _pendingBackup.reset();
        else
            error = "the stored record could not be backed up first";
    }
    if (error.empty()) {
        if (StoreWrite w = WriteStore(kPlayerDataName, _playerData->ToJson()); !w) error = w.Error;
    }
    if (error.empty()) {
        if (_saveFailing) Log::Info("玩家数据已重新保存");
        _saveFailing = false;
        _unsaved = false;
        return true;
    }
    Log::Error("保存玩家数据失败，进度保留在内存中，下次改变时重试：{}", error);
    // The notice starts only when saving turns from working to failing. Five failed saves in a row
    // show it once; after a successful save the next failure shows it again.
    if (!_saveFailing) _saveNoticeLeft = kSaveNoticeSeconds;
    _saveFailing = true;
    return false;
}

std::string DataManager::GetSaveFailureNotice() {
    return CommTools::GetLanguage("进度暂时无法保存", "Progress cannot be saved right now");
}

void DataManager::Update() {
    // Unscaled time lets the notice run out even while the game's time scale is zero. The value
    // may end slightly below 0, which DrawSaveNotice treats as finished.
    if (_saveNoticeLeft > 0) _saveNoticeLeft -= Time::UnscaledDeltaTime();
}

void DataManager::DrawSaveNotice() {
    if (_saveNoticeLeft <= 0) return;
    // A strip below the top edge, over everything, until the time runs out; dark red reads
    // on the sky, the track and the panels alike.
    const float width = static_cast<float>(Screen::GetWidth());
    ImmediateGui::Label({0, 24, width, 40}, GetSaveFailureNotice(), 26,
                        Color{0.62f, 0.1f, 0.08f, 1.f}, TextAnchor::MiddleCenter);
}

bool DataManager::SavePendingData() {
    // Two flags are needed: _unsaved marks a change made without trying to save, _saveFailing one
    // whose save was tried and failed.
    if (!_playerData || (!_unsaved && !_saveFailing)) return false;
    return SaveData();
}

// The record stays owned here, and InitPlayerData destroys it, so the pointer must not be kept
// across a reload.
PlayerDataEntity* DataManager::GetPlayerData() {
    return _playerData.get();
}

const DiscSkinStruct& DataManager::GetPlayerDiscSkin() {
    return _playerDiscSkin;
}

// [SECTION] Progression

int DataManager::GetPlayerGold() const {
    // With 100 saved and 30 collected in the current level this gives 130, yet CostGold,
    // UpPlayerLevel and BuyBodySkin compare prices with the saved 100 only.
    int gold = _playerData ? _playerData->Gold : 0;
    if (GameManager* gm = GameManager::Instance(); gm && gm->CurLevelCtrl)
        gold += gm->CurLevelCtrl->GetGold();
    return gold;
}

void DataManager::AddGold(int gold) {
    if (!_playerData) return;
    // Added in 64 bits so that the clamp sees the true sum: 2147483000 plus 1000 is held at
    // 2147483647, and 50 minus 80 becomes 0.
    const long long sum = static_cast<long long>(_playerData->Gold) + gold;
    _playerData->Gold = static_cast<int>(std::clamp<long long>(sum, 0, INT32_MAX));
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
}

bool DataManager::CostGold(int gold) {
    // The balance has to be tested before AddGold, whose clamp would otherwise turn 30 gold and a
    // cost of 50 into a purchase that leaves 0.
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

// The price comes from the row of the current level: the row of level 3 holds what the step to
// level 4 costs, and a price of 0 or less means that no step is for sale.
bool DataManager::UpPlayerLevel(bool isMuscle) {
    const PlayerLevelCfg* cfg = GetPlayerLevelCfg(isMuscle);
    // A null row also covers a missing record, so the record may be used from here on without a
    // test of its own.
    if (!cfg || cfg->Price <= 0 || _playerData->Gold < cfg->Price) return false;
    // The price and the new level are one save: a process ended between two saves would keep
    // the gold spent without the upgrade.
    _playerData->Gold -= cfg->Price;
    // The conditional yields the field itself, not a copy, so the increment changes the chosen
    // level in the record.
    ++(isMuscle ? _playerData->MuscleLevel : _playerData->MuscleLimitLevel);
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
    // Told last, when the record already holds the new level.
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
    // NextLevel relies on this clamp for the upper end; a negative number becomes level 0.
    _playerData->Level = std::clamp(levelId, 0, PlayerDataEntity::kMaxLevel);
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateLevelText);
}

// Copies the configured skin whose id the record names. If none matches, the skin applied before
// stays, and the event is sent in either case.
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
    // Taken before the selection changes: going from skin 1 to skin 4 remembers 1. It belongs to
    // this component and is not part of the record, so it does not outlast the scene's manager.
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

// Appends without looking for the id, so the caller has to pass a skin not owned yet, as
// Deubg_UnLockDiscSkin does.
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
    // Has to leave before the draw, since an empty list has no valid index.
    if (candidates.empty()) return -1;
    return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

void DataManager::UpdateSkinStep() {
    if (!_playerData) return;
    ++_playerData->SkinStep;
    SaveData();
}

// Stops after one skin, so repeated calls unlock them in the order of the configuration.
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
    // Run between emptying the list and saving, so that the repaired list is stored and not the
    // empty one.
    _playerData->RepairData(MaxPlayerLevel);
    SaveData();
    UpdateDiscSkin();
}

void DataManager::OpenOrCloseAudio(bool isOpen) {
    if (!_playerData) return;
    _playerData->IsAudio = isOpen;
    SaveData();
    // The call passes no value, so the record must already hold the new setting when the audio
    // manager is told.
    if (AudioManager* audio = AudioManager::Instance()) audio->UpdateAudioOpenState();
}

void DataManager::OpenOrCloseVibration(bool isOpen) {
    if (!_playerData) return;
    _playerData->IsVibration = isOpen;
    SaveData();
}

void DataManager::SelectedBodySkin(int skinId) {
    // Choosing the skin already worn ends here, which avoids a needless save and a rebuild of the
    // runner's body.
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
    // An owned skin is not added twice, so this may be called again for it; the skin is then
    // simply worn.
    if (!Contains(_playerData->BodySkinList, skinId)) _playerData->BodySkinList->push_back(skinId);
    // Owned and worn in one save, so that no stored record owns the skin without wearing it.
    const bool wear = skinId != _playerData->BodySkinId;
    // The comparison above has to come before this assignment, because afterwards both ids are
    // equal and the runner would never change its body.
    _playerData->BodySkinId = skinId;
    SaveData();
    if (GameManager* gm = GameManager::Instance(); wear && gm && gm->PlayerCtrl)
        gm->PlayerCtrl->InitBodySkin();
}

// All refusals come before the first change. A price equal to the balance is accepted: 50 gold and
// a price of 50 leave 0. CostGold and UnLockBodySkin are not used here, since each saves on its
// own and would split the purchase in two.
bool DataManager::BuyBodySkin(int skinId, int price) {
    if (!_playerData || price < 0 || _playerData->Gold < price ||
        Contains(_playerData->BodySkinList, skinId))
        return false;
    // Gold, ownership and the worn skin are one save: a process ended between two saves would
    // keep the gold spent without the skin.
    _playerData->Gold -= price;
    if (!_playerData->BodySkinList) _playerData->BodySkinList.emplace();
    _playerData->BodySkinList->push_back(skinId);
    const bool wear = skinId != _playerData->BodySkinId;
    _playerData->BodySkinId = skinId;
    SaveData();
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
    if (GameManager* gm = GameManager::Instance(); wear && gm && gm->PlayerCtrl)
        gm->PlayerCtrl->InitBodySkin();
    return true;
}

TemplateRef DataManager::GetBodySkinPfb() const {
    if (!_playerData || !PlayerSkinCfgData) return nullptr;
    for (const PlayerBodySkinCfg& cfg : PlayerSkinCfgData->PlayerBodySkinCfgs)
        if (cfg.Id == _playerData->BodySkinId) return cfg.SkinBody;
    return nullptr;
}

// The count runs in the record. With 3 videos needed, the first two calls return false and the
// third unlocks the skin, wears it and returns true.
bool DataManager::AddAdsBodySkinStep(int skinId) {
    if (!_playerData) return false;
    if (!_playerData->AdsSkinList) _playerData->AdsSkinList.emplace();
    // The first video for a skin creates its entry at 0 before the increment, so the count starts
    // at 1.
    const int count = ++(*_playerData->AdsSkinList)[skinId];
    const int needed = GameDataCfg ? GameDataCfg->BodySkinAdsCount : kDefaultBodySkinAdsCount;
    if (count < needed) {
        _unsaved = true;
        return false;
    }
    // This saves the whole record, so the final count is stored together with the skin.
    UnLockBodySkin(skinId);
    return true;
}

int DataManager::GetAdsBodySkinViewCount(int skinId) const {
    if (!_playerData || !_playerData->AdsSkinList) return 0;
    // Looked up with find, because the index operator would add an entry of 0 to the record for
    // each skin merely asked about.
    auto it = _playerData->AdsSkinList->find(skinId);
    return it == _playerData->AdsSkinList->end() ? 0 : it->second;
}

}  // namespace Brawnlane
