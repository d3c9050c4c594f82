/*
 * Builds the shop's disc and body skin lists, switches between their tabs and sells body skins for
 * gold or videos. Awake makes the cells from the config tables before it subscribes, so events
 * meet finished lists. Disc cells are refreshed from the saved record by UpdateDiscSkin. For body
 * skins UpdateBodySkinListState is the hub: choosing, buying and a video reward all pass through
 * it, and it sets _curBodySkinItem, on which the buy button works. An asset check for the tab
 * arrays is registered separately.
 */
#include "src/ui/ShopPanel.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCheck.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/services/VideoButton.h"
#include "src/ui/BodySkinItem.h"
#include "src/ui/ShopItem.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// The lists in the record are optional, and an absent one counts as owning nothing.
bool Owns(const std::optional<std::vector<int>>& list, int id) {
    return list && std::ranges::find(*list, id) != list->end();
}

/// Every ShopPanel component of a template's JSON with fewer pages than tab buttons.
void CheckTabs(const nlohmann::json& j, const std::string& path, std::string_view asset,
               AssetCheckReport& report) {
    if (j.is_object()) {
        if (j.value("type", "") == "ShopPanel") {
            const auto count = [&](const char* key) {
                // A key that is absent or not an array counts as 0, so a panel without tabs
                // passes.
                auto it = j.find(key);
                return it != j.end() && it->is_array() ? it->size() : std::size_t{0};
            };
            // Spare pages are accepted: 3 images with 2 pages are reported, 2 images with 3 pages
            // are not.
            if (count("TabGOs") < count("TabImages"))
                report.Errors.push_back({std::string(asset), path,
                                         "ShopPanel has " + std::to_string(count("TabImages")) +
                                             " TabImages but only " +
                                             std::to_string(count("TabGOs")) +
                                             " TabGOs: every tab button needs its page"});
        }
        // The path grows on the way down, so a report can name the place: key "a" gives "a", its
        // third element "a[2]", and key "b" in that "a[2].b". The test for an empty path avoids a
        // leading dot.
        for (auto it = j.begin(); it != j.end(); ++it)
            CheckTabs(*it, path.empty() ? it.key() : path + "." + it.key(), asset, report);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            CheckTabs(j[i], path + "[" + std::to_string(i) + "]", asset, report);
    }
}

}  // namespace

void ShopPanel::Reflect(TypeBuilder<ShopPanel>& t) {
    t.Field("DiscContentRect", &ShopPanel::DiscContentRect)
        .Field("HeroContentRect", &ShopPanel::HeroContentRect)
        .Field("HeroShowImg", &ShopPanel::HeroShowImg)
        .Field("BodySkinBuyBtnGO", &ShopPanel::BodySkinBuyBtnGO)
        .Field("TabImages", &ShopPanel::TabImages)
        .Field("TabGOs", &ShopPanel::TabGOs)
        .Field("ShopItemPfb", &ShopPanel::ShopItemPfb)
        .Field("BodyShopItemPfb", &ShopPanel::BodyShopItemPfb)
        .Field("SelectedTabSprite", &ShopPanel::SelectedTabSprite)
        .Field("UnSelectedTabSprite", &ShopPanel::UnSelectedTabSprite)
        .Field("BuyGoldBtn", &ShopPanel::BuyGoldBtn)
        .Field("BuyPriceText", &ShopPanel::BuyPriceText)
        .Field("BuyVideoBtn", &ShopPanel::BuyVideoBtn)
        .Field("BuyAdsText", &ShopPanel::BuyAdsText);
}

void ShopPanel::RegisterAssetCheck() {
    Engine::RegisterAssetCheck(
        "Template", "shop tabs", [](std::string_view asset, AssetCheckReport& report) {
            std::string text, error;
            if (!AssetDatabase::ReadText(asset, ".json", text, error)) return;
            // The false argument turns off exceptions: malformed JSON comes back as discarded and
            // is skipped, so this check adds entries about tab counts alone.
            const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (!j.is_discarded()) CheckTabs(j, "", asset, report);
        });
}

void ShopPanel::Awake() {
    UIItemBase::Awake();
    DataManager* data = DataManager::Instance();
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    // Each list is built on its own conditions, so a missing disc config or prefab leaves the body
    // skins unaffected.
    if (data && record && data->GameDataCfg && ShopItemPfb) {
        const int skinId = record->SkinId;
        const auto& owned = record->SkinList;
        for (const DiscSkinStruct& row : data->GameDataCfg->DiscSkinStructs) {
            GameObject* cell = Instantiate(
                ShopItemPfb, DiscContentRect ? &DiscContentRect->GetTransform() : &GetTransform());
            ShopItem* item = cell ? cell->GetComponent<ShopItem>() : nullptr;
            if (!item) continue;
            item->Init(row);
            // Init has to come first, because the look chosen here depends on the row it stores.
            item->SetSelectedState(row.Id == skinId, Owns(owned, row.Id));
            _discShopItems.emplace_back(item);
        }
    }
    if (data && data->PlayerSkinCfgData && BodyShopItemPfb) {
        for (const PlayerBodySkinCfg& row : data->PlayerSkinCfgData->PlayerBodySkinCfgs) {
            GameObject* cell =
                Instantiate(BodyShopItemPfb,
                            HeroContentRect ? &HeroContentRect->GetTransform() : &GetTransform());
            BodySkinItem* item = cell ? cell->GetComponent<BodySkinItem>() : nullptr;
            if (!item) continue;
            // No owned or selected state is passed here; UpdateBodySkinListState does that when
            // the body tab is opened.
            item->Init(row, this);
            _bodySkinItems.emplace_back(item);
        }
    }
    EventUtil::AddListener(EventEnum::UpdateDiscSkin, this, &ShopPanel::UpdateDiscSkin);
    // The buy button follows the gold (it looks disabled while the gold is short).
    EventUtil::AddListener(EventUIEnum::UpdateGoldText, this, &ShopPanel::RefreshBuyButton);
}

void ShopPanel::OnDestroy() {
    EventUtil::RemoveListener(EventEnum::UpdateDiscSkin, this, &ShopPanel::UpdateDiscSkin);
    EventUtil::RemoveListener(EventUIEnum::UpdateGoldText, this, &ShopPanel::RefreshBuyButton);
}

void ShopPanel::OnEnable() {
    UIItemBase::OnEnable();
    // Reopening returns to the first tab. If that is already current nothing is redone, as the
    // UpdateDiscSkin listener stays registered while the panel is hidden.
    if (_tabIndex != 0) {
        _tabIndex = 0;
        UpdateTabs();
    }
}

void ShopPanel::BtnEvent_UpdateTabs(int index) {
    // An index needs both an image and a page: with 3 images and 2 pages, index 2 is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= TabImages.size() ||
        static_cast<std::size_t>(index) >= TabGOs.size())
        return;
    if (index == _tabIndex) return;
    _tabIndex = index;
    UpdateTabs();
}

void ShopPanel::UpdateTabs() {
    for (std::size_t i = 0; i < TabImages.size(); ++i) {
        const bool selected = static_cast<int>(i) == _tabIndex;
        if (Image* img = TabImages[i].Get())
            img->SetSprite(selected ? SelectedTabSprite : UnSelectedTabSprite);
        // The page array may be shorter than the image array, so it has its own bound.
        if (i < TabGOs.size())
            if (GameObject* page = TabGOs[i].Get()) page->SetActive(selected);
    }
    if (_tabIndex == 1) {
        // Opening the body tab starts from the skin on record, which drops a preview left from
        // before.
        if (const PlayerDataEntity* record = DataManager::GetPlayerData())
            UpdateBodySkinListState(record->BodySkinId);
    } else if (_tabIndex == 0) {
        UpdateDiscSkin();
    }
}

void ShopPanel::UpdateDiscSkin() {
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    if (!record) return;
    for (const Ref<ShopItem>& ref : _discShopItems)
        if (ShopItem* item = ref.Get())
            item->SetSelectedState(item->Id() == record->SkinId,
                                   Owns(record->SkinList, item->Id()));
}

void ShopPanel::UpdateBodySkinListState(int selectedId) {
    // Cleared before anything else, so that if no cell matches selectedId, RefreshBuyButton finds
    // no item and returns.
    _curBodySkinItem = nullptr;
    DataManager* data = DataManager::Instance();
    if (data) data->SelectedBodySkin(selectedId);
    // Hidden up front and shown again just for a matching cell that is not owned, so a skin bought
    // a moment ago loses its button here.
    if (GameObject* buy = BodySkinBuyBtnGO.Get()) buy->SetActive(false);
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    for (const Ref<BodySkinItem>& ref : _bodySkinItems) {
        BodySkinItem* item = ref.Get();
        if (!item) continue;
        const bool owned = record && Owns(record->BodySkinList, item->Id());
        // The mark follows the argument and not the record, so a skin that is not owned can be
        // previewed beside its buy button.
        const bool selected = item->Id() == selectedId;
        if (selected) {
            _curBodySkinItem = item;
            if (GameObject* buy = BodySkinBuyBtnGO.Get(); buy && !owned) buy->SetActive(true);
            // A skin without a large picture leaves the previous one standing.
            if (Image* show = HeroShowImg.Get(); show && !item->SkinCfg().SpriteShow.empty()) {
                show->SetSprite(AssetDatabase::Load<Sprite>(item->SkinCfg().SpriteShow));
                show->SetNativeSize();
            }
        }
        item->SetSelectedState(owned, selected);
    }
    // Must follow the loop, which sets the item whose price is shown.
    RefreshBuyButton();
}

void ShopPanel::RefreshBuyButton() {
    const BodySkinItem* item = _curBodySkinItem.Get();
    // Gold events also arrive before a body skin has been chosen.
    if (!item) return;
    const PlayerBodySkinCfg& cfg = item->SkinCfg();
    // A negative price means the skin is paid for with videos, and the two buttons swap on it. A
    // price of 500 shows the gold button, which stays disabled at 499 gold and is enabled at 500.
    const bool video = cfg.Price < 0;
    if (Button* gold = BuyGoldBtn.Get()) {
        gold->GetGameObject().SetActive(!video);
        const PlayerDataEntity* record = DataManager::GetPlayerData();
        gold->SetInteractable(record && record->Gold >= cfg.Price);
    }
    if (BuyPriceText && !video) BuyPriceText->SetText(std::to_string(cfg.Price));
    if (VideoButton* button = BuyVideoBtn.Get()) {
        button->GetGameObject().SetActive(video);
        // Bound now: the reward counts for this skin even if another cell is chosen while
        // the video plays.
        const Ref<ShopPanel> self(this);
        const int skinId = cfg.Id;
        button->OnRewarded = [self, skinId] {
            if (ShopPanel* panel = self.Get()) panel->AdsBugBodySkin(skinId);
        };
    }
    if (BuyAdsText && video) BuyAdsText->SetText(BodySkinItem::AdsCountText(cfg.Id));
}

void ShopPanel::BtnEvent_BuyBodySkin() {
    const BodySkinItem* item = _curBodySkinItem.Get();
    DataManager* data = DataManager::Instance();
    if (!item || !data) return;
    const PlayerBodySkinCfg& cfg = item->SkinCfg();
    if (cfg.Price < 0) {
        // The video button asks for the video and reports it.
        if (VideoButton* button = BuyVideoBtn.Get()) button->Click();
        return;
    }
    // On success the whole list is refreshed with the new skin selected; on a refusal nothing on
    // the panel changes.
    if (data->BuyBodySkin(cfg.Id, cfg.Price)) UpdateBodySkinListState(cfg.Id);
}

void ShopPanel::AdsBugBodySkin(int skinId) {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    // A late reward for a skin owned meanwhile counts nothing more.
    if (record && Owns(record->BodySkinList, skinId)) return;
    // Records one step for this skin; whether it is owned now is read back from the record in the
    // refresh. That call also makes this skin the selected one, even if another cell was chosen
    // during the video.
    data->AddAdsBodySkinStep(skinId);
    UpdateBodySkinListState(skinId);
}

}  // namespace Brawnlane
