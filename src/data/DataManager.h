// DataManager: the game scene's keeper of configuration and save data. It holds the three
// configuration assets set in the scene, loads the level table and the saved player record at
// start-up, and is the one way every progression change (gold, upgrades, level number, skins,
// settings) is made: in place on the record, saved at once, announced on the event bus.
//
// Index
//   [SECTION] Configuration   assets, level table, upgrade rows
//   [SECTION] Save data       the record, its loading and saving
//   [SECTION] Progression     gold, upgrades, level, disc skins, body skins, settings
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/platform/PreferenceStore.h"
#include "src/data/DiscSkinStruct.h"
#include "src/data/GameDataConfig.h"
#include "src/data/PlayerCtrlData.h"
#include "src/data/PlayerDataEntity.h"
#include "src/data/PlayerLevelCfg.h"
#include "src/data/PlayerSkinCfgData.h"

namespace Brawnlane {

/// How often the start-up reads a save store that fails, and the pause between the reads (on
/// top of the store's own wait for a lock).
struct ReadRetry {
    int Attempts = 3;
    std::chrono::milliseconds Pause{200};
};

class DataManager : public Engine::Component {
public:
    // [SECTION] Configuration

    /// The game configuration asset; set in the scene.
    Engine::AssetRef<GameDataConfig> GameDataCfg;
    /// The runner tuning asset; set in the scene, read statically through GetPlayerCtrlData.
    Engine::AssetRef<::Brawnlane::PlayerCtrlData> GamePlayerCtrlData;
    /// The body skin asset; set in the scene.
    Engine::AssetRef<::Brawnlane::PlayerSkinCfgData> PlayerSkinCfgData;

    /// The data manager of the game scene; null before its creation and after its end.
    static DataManager* Instance();
    /// The runner tuning, copied from the scene's asset at creation; null before.
    static const ::Brawnlane::PlayerCtrlData* GetPlayerCtrlData();
    /// Level table: level -> row.
    static const std::map<int, PlayerLevelCfg>& GetPlayerLevelCfgDic();
    /// The highest `Level` of the level table (0 for an empty or unloaded table).
    static int GetMaxPlayerLevel() { return MaxPlayerLevel; }

    /// Loads the level table from "Brawnlane/Config/PlayerLevelCfg". A missing or unreadable
    /// table or a level found twice is a configuration error: it is logged, kept for
    /// GetConfigError, the table stays empty and false is returned.
    static bool InitConfigs();
    /// Reads and checks the level table without keeping it (the asset check uses this).
    static bool LoadPlayerLevelTable(std::vector<PlayerLevelCfg>& rows, std::string& error);
    /// The last InitConfigs error; empty when the table loaded.
    static const std::string& GetConfigError() { return _configError; }
    /// Whether the scene gave this manager what the game needs to start: the three assets, at
    /// least one level template, and a level table that loaded. False with the reason.
    bool CheckConfig(std::string& error) const;

    /// The row of the saved muscle level (isMuscle) or limit level, limited to the highest
    /// level of the table; null when the table has no such row.
    const PlayerLevelCfg* GetPlayerLevelCfg(bool isMuscle) const;

    // [SECTION] Save data

    /// Loads the stored record, or makes a new one, and repairs it. Nothing is written: the
    /// record reaches the store with the first change. A stored text that is not a record, or
    /// whose members had to be repaired (each named in a warning), is kept under a backup key
    /// ("Brawnlane_PlayerDataBackup", then "...Backup2", ...) before the first save replaces
    /// it. When the store cannot be read, the read is tried again briefly; if it still fails
    /// there is no record (GetPlayerData is null, nothing is ever written), the reason is kept
    /// for GetPlayerDataError and false is returned.
    static bool InitPlayerData();
    /// Why the last InitPlayerData found no record; empty when it loaded one.
    static const std::string& GetPlayerDataError() { return _playerDataError; }
    /// The saved record; null before InitPlayerData and after one that could not read it.
    static PlayerDataEntity* GetPlayerData();

    static void SetReadRetry(const ReadRetry& retry) { _readRetry = retry; }
    static const ReadRetry& GetReadRetry() { return _readRetry; }

    /// Whether the last save failed. The progress stays in memory and every later change
    /// tries to save again.
    static bool IsSaveFailing() { return _saveFailing; }
    /// The notice shown over the game when saves start failing, in the player's language.
    static std::string GetSaveFailureNotice();
    /// Seconds the notice stays on screen.
    static constexpr float kSaveNoticeSeconds = 4.f;
    /// The disc skin applied to discs; the empty record (Id 0) until UpdateDiscSkin finds one.
    static const DiscSkinStruct& GetPlayerDiscSkin();
    /// Saves the record if it holds changes not stored yet (the counted videos, or changes
    /// whose save failed); true when it wrote. Done whenever the app goes to the background,
    /// is ended or runs low on memory.
    static bool SavePendingData();

    /// Prefix of every key the game writes to the store.
    static constexpr const char* kKeyPrefix = "Brawnlane_";
    /// Name of the record in the store ("Brawnlane_PlayerData").
    static constexpr const char* kPlayerDataName = "PlayerData";
    /// Name under which an unreadable stored record is kept.
    static constexpr const char* kPlayerDataBackupName = "PlayerDataBackup";

    // [SECTION] Progression

    /// Saved gold plus the gold of the level being played (multiplied from the finish on).
    int GetPlayerGold() const;
    /// Adds (or with a negative amount spends) gold, never below 0; saves; UpdateGoldText.
    void AddGold(int gold);
    /// Spends saved gold if there is enough; false and no change otherwise.
    bool CostGold(int gold);
    /// Discs a run starts with at the saved muscle level (2 without a table row).
    int GetPlayerMuscleValue() const;
    /// Carry limit at the saved limit level (24 without a table row).
    int GetPlayerMuscleLimit() const;
    /// Buys the next muscle (true) or limit (false) level; false when there is no row, the top
    /// row is reached, or the gold does not suffice.
    bool UpPlayerLevel(bool isMuscle);
    void Debug_ClearPlayerLevel();
    void NextLevel();
    void UpdateLevel(int levelId);

    /// Applies the selected disc skin's record and announces UpdateDiscSkin.
    void UpdateDiscSkin();
    /// Selects an owned disc skin (remembering the previous one); an unowned id is ignored.
    void SelectedDiscSkin(int skinId);
    /// Goes back to the skin selected before the last SelectedDiscSkin.
    void SelectLastSkin();
    /// Adds a disc skin to those owned; the selection stays.
    void UnLockDiscSkin(int skinId);
    /// A random disc skin that can still be won (not owned, not a video skin), or -1.
    int GetNoHaveSkinId() const;
    void UpdateSkinStep();
    /// Unlocks the first disc skin not owned, video skins included.
    void Deubg_UnLockDiscSkin();
    /// Back to owning only disc skin 1.
    void Deubg_ClearDiscSkin();

    void OpenOrCloseAudio(bool isOpen);
    void OpenOrCloseVibration(bool isOpen);

    /// Wears an owned body skin other than the current one; the runner changes its body.
    void SelectedBodySkin(int skinId);
    /// Owns and wears a body skin.
    void UnLockBodySkin(int skinId);
    /// Buys a body skin with saved gold: the price is spent and the skin owned and worn in one
    /// save. False and no change when the gold is short or the skin is owned already.
    bool BuyBodySkin(int skinId, int price);
    /// The body model of the worn skin; null when the skin list has no such entry.
    Engine::TemplateRef GetBodySkinPfb() const;
    /// Counts one rewarded video towards a body skin; true when that unlocks it. The count
    /// alone is not saved: it reaches the store with the next save.
    bool AddAdsBodySkinStep(int skinId);
    int GetAdsBodySkinViewCount(int skinId) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<DataManager>& t);

private:
    static bool SaveData();
    static void DrawSaveNotice();
    static bool BackupRecord(const std::string& text, const std::string& reason);
    static Engine::StoreRead ReadStore(const std::string& name);
    static Engine::StoreWrite WriteStore(const std::string& name, const std::string& value);

    static inline Engine::AssetRef<::Brawnlane::PlayerCtrlData> _playerCtrlData;
    static inline std::map<int, PlayerLevelCfg> _playerLevelCfgDic;
    static inline int MaxPlayerLevel = 0;
    static inline std::string _configError;
    static inline std::unique_ptr<PlayerDataEntity> _playerData;
    static inline DiscSkinStruct _playerDiscSkin;
    static inline std::string _playerDataError;
    static inline ReadRetry _readRetry;
    /// The stored text to back up before the first save replaces it, and why.
    static inline std::optional<std::pair<std::string, std::string>> _pendingBackup;
    static inline bool _saveFailing = false;
    /// Seconds the save notice has left on screen.
    static inline float _saveNoticeLeft = 0;
    static inline bool _unsaved = false;  // the record changed since it was last stored

    int _lastSkinId = 0;
    int _lifecycleId = 0;
};

}  // namespace Brawnlane
