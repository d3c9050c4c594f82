/*
 * Draws one skin's shop cell from its own copy of the skin's configuration. Init has to come
 * first: it stores the configuration and panel, and sets the picture and the fixed texts.
 * SetSelectedState then decides which badges and marks are visible, and a tap goes back to the
 * panel with the skin's id.
 */
#include "src/ui/BodySkinItem.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "src/data/DataManager.h"
#include "src/ui/ShopPanel.h"

namespace Brawnlane {

using namespace Engine;

void BodySkinItem::Reflect(TypeBuilder<BodySkinItem>& t) {
    t.Field("BodyImg", &BodySkinItem::BodyImg)
        .Field("SelectImgGO", &BodySkinItem::SelectImgGO)
        .Field("EquipImgGO", &BodySkinItem::EquipImgGO)
        .Field("PriceImgGO", &BodySkinItem::PriceImgGO)
        .Field("PriceText", &BodySkinItem::PriceText)
        .Field("AdsImgGO", &BodySkinItem::AdsImgGO)
        .Field("AdsText", &BodySkinItem::AdsText);
}

std::string BodySkinItem::AdsCountText(int skinId) {
    const DataManager* data = DataManager::Instance();
    const int views = data ? data->GetAdsBodySkinViewCount(skinId) : 0;
    // Falls back to 3 needed views when the data manager or its configuration is absent; the views
    // then count as 0 if there is no manager.
    const int needed = data && data->GameDataCfg ? data->GameDataCfg->BodySkinAdsCount : 3;
    return std::to_string(views) + "/" + std::to_string(needed);
}

void BodySkinItem::Init(const PlayerBodySkinCfg& skinCfg, ShopPanel* shopPanel) {
    _skinCfg = skinCfg;
    _shopPanel = shopPanel;
    if (Image* img = BodyImg.Get(); img && !_skinCfg.SpriteItem.empty()) {
        img->SetSprite(AssetDatabase::Load<Sprite>(_skinCfg.SpriteItem));
        img->SetNativeSize();
    }
    // A negative price marks a skin unlocked by videos; zero or more is a price in gold.
    // SetSelectedState uses the same split.
    if (_skinCfg.Price < 0) {
        if (AdsText) AdsText->SetText(AdsCountText(Id()));
    } else if (PriceText) {
        PriceText->SetText(std::to_string(_skinCfg.Price));
    }
    // Both badges stay hidden until SetSelectedState knows whether the skin is owned.
    if (GameObject* price = PriceImgGO.Get()) price->SetActive(false);
    if (GameObject* ads = AdsImgGO.Get()) ads->SetActive(false);
}

void BodySkinItem::SetSelectedState(bool isUnlock, bool isSelect) {
    Log::Info("解锁状态：{}， 价格：{}", isUnlock ? "True" : "False", _skinCfg.Price);
    const bool video = _skinCfg.Price < 0;
    // The view count can have changed since Init, so the text is rebuilt on each refresh.
    if (video && AdsText) AdsText->SetText(AdsCountText(Id()));
    if (GameObject* price = PriceImgGO.Get()) price->SetActive(!video && !isUnlock);
    if (GameObject* ads = AdsImgGO.Get()) ads->SetActive(video && !isUnlock);
    if (GameObject* mark = SelectImgGO.Get()) mark->SetActive(isSelect);
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    // The tick follows the saved player record, not `isSelect`, so a previewed skin can have the
    // ring without the tick. Without a record the tick is hidden.
    if (GameObject* equip = EquipImgGO.Get())
        equip->SetActive(record && record->BodySkinId == Id());
}

void BodySkinItem::BtnEvent_Selected() {
    if (ShopPanel* panel = _shopPanel.Get()) panel->UpdateBodySkinListState(Id());
}

}  // namespace Brawnlane
