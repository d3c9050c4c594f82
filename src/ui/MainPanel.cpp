/*
 * Shows the two upgrade cards and carries out their purchase. UpdateLevelInfo copies the current
 * muscle and limit rows, writes level and price from the copies and ends in UpdatePriceState,
 * which tints the pills by comparing those copies with the gold. A gold event repeats just the
 * tinting, while a purchase goes through DataManager and then rereads both rows.
 */
#include "src/ui/MainPanel.h"

#include <string>

#include "src/core/CommEnum.h"
#include "src/core/CommTools.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// A price of -1 marks a row with nothing further to buy; other values are printed as they are.
std::string PriceText(const PlayerLevelCfg& row) {
    return row.Price == -1 ? CommTools::GetLanguage("最大", "MAX") : std::to_string(row.Price);
}

}  // namespace

void MainPanel::Reflect(TypeBuilder<MainPanel>& t) {
    t.Field("MusclePriceText", &MainPanel::MusclePriceText)
        .Field("MuscleLevelText", &MainPanel::MuscleLevelText)
        .Field("LimitPriceText", &MainPanel::LimitPriceText)
        .Field("LimitLevelText", &MainPanel::LimitLevelText)
        .Field("LevelUpParticle", &MainPanel::LevelUpParticle)
        .Field("MuscleCardRect", &MainPanel::MuscleCardRect)
        .Field("LimitCardRect", &MainPanel::LimitCardRect)
        .Field("MusclePriceImg", &MainPanel::MusclePriceImg)
        .Field("LimitPriceImg", &MainPanel::LimitPriceImg)
        .Field("PriceColor", &MainPanel::PriceColor)
        .Field("PriceMutedColor", &MainPanel::PriceMutedColor);
}

void MainPanel::Start() {
    UIItemBase::Start();
    UpdateLevelInfo();
    // The listener stays until OnDestroy rather than following the panel's visibility, as gold can
    // change while the panel is hidden.
    EventUtil::AddListener(EventUIEnum::UpdateGoldText, this, &MainPanel::UpdatePriceState);
}

void MainPanel::OnDestroy() {
    EventUtil::RemoveListener(EventUIEnum::UpdateGoldText, this, &MainPanel::UpdatePriceState);
}

void MainPanel::UpdateLevelInfo() {
    const DataManager* data = DataManager::Instance();
    const PlayerLevelCfg* muscle = data ? data->GetPlayerLevelCfg(true) : nullptr;
    // The row is copied, so a later tint does not depend on the table's storage. A missing row
    // empties the optional and leaves the old texts standing.
    _muscleCfg = muscle ? std::optional(*muscle) : std::nullopt;
    if (_muscleCfg) {
        if (MusclePriceText) MusclePriceText->SetText(PriceText(*_muscleCfg));
        if (MuscleLevelText)
            MuscleLevelText->SetText(CommTools::GetLanguage("等级 ", "LV") +
                                     std::to_string(_muscleCfg->Level));
    }
    const PlayerLevelCfg* limit = data ? data->GetPlayerLevelCfg(false) : nullptr;
    _limitCfg = limit ? std::optional(*limit) : std::nullopt;
    if (_limitCfg) {
        if (LimitPriceText) LimitPriceText->SetText(PriceText(*_limitCfg));
        if (LimitLevelText)
            LimitLevelText->SetText(CommTools::GetLanguage("等级 ", "LV ") +
                                    std::to_string(_limitCfg->Level));
    }
    UpdatePriceState();
}

void MainPanel::UpdatePriceState() {
    const DataManager* data = DataManager::Instance();
    const int gold = data ? data->GetPlayerGold() : 0;
    auto tint = [&](const std::optional<PlayerLevelCfg>& row, Image* pill) {
        if (!pill || !row) return;
        // The test for a positive price keeps -1 from passing as payable, since -1 <= gold holds
        // even with no gold. With 100 gold a price of 100 is affordable and 101 is muted.
        const bool affordable = row->Price > 0 && row->Price <= gold;
        pill->SetColor(affordable ? PriceColor : PriceMutedColor);
    };
    tint(_muscleCfg, MusclePriceImg.Get());
    tint(_limitCfg, LimitPriceImg.Get());
}

void MainPanel::BtnEvent_UpMuscleLevel() {
    UpLevel(true);
}

void MainPanel::BtnEvent_UpLimitLevel() {
    UpLevel(false);
}

void MainPanel::UpLevel(bool isMuscle) {
    DataManager* data = DataManager::Instance();
    // DataManager decides whether the upgrade happens; on a refusal neither the texts nor the
    // sparks change.
    if (!data || !data->UpPlayerLevel(isMuscle)) return;
    UpdateLevelInfo();
    UiParticleBurst* sparks = LevelUpParticle.Get();
    if (!sparks) return;
    if (const RectTransform* card = (isMuscle ? MuscleCardRect : LimitCardRect).Get()) {
        // From the middle of the card's icon, a little above its centre.
        Vector3 corners[4];
        card->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonally opposite, so half their sum is the middle. With y values
        // of 100 and 300 the middle is 200 and the sparks start at 200 + 200 * 0.25 = 250.
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        const float height = corners[2].y - corners[0].y;
        sparks->GetRectTransform().SetPosition({centre.x, centre.y + height * 0.25f, 0});
    }
    sparks->Play();
}

}  // namespace Brawnlane
