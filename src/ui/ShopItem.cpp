/*
 * Draws one disc skin's cell and handles its tap. Init stores the row and SetSelectedState the
 * owned flag; both end in ShowLook, which chooses picture and badge from the two. An unlock does
 * not touch the cell's own flag, so the look changes with the next SetSelectedState.
 */
#include "src/ui/ShopItem.h"

#include <algorithm>

#include "src/data/DataManager.h"
#include "src/services/AdsManager.h"
#include "src/services/AnalyticsManager.h"

namespace Brawnlane {

using namespace Engine;

void ShopItem::Reflect(TypeBuilder<ShopItem>& t) {
    t.Field("SelectedImgObj", &ShopItem::SelectedImgObj)
        .Field("AdsImgObj", &ShopItem::AdsImgObj)
        .Field("ShopImg", &ShopItem::ShopImg);
}

void ShopItem::Init(const DiscSkinStruct& skinStruct) {
    // Taken on the first call alone, because after that the image may already show a skin, which
    // would then be kept as the placeholder.
    if (ShopImg && !_placeholderKept) _placeholder = ShopImg->GetSprite();
    _placeholderKept = true;
    _skinStruct = skinStruct;
    _skinSprite =
        _skinStruct.UISprite.empty() ? nullptr : AssetDatabase::Load<Sprite>(_skinStruct.UISprite);
    ShowLook();
}

void ShopItem::SetSelectedState(bool isSelected, bool isUnLock) {
    _isUnLock = isUnLock;
    if (GameObject* mark = SelectedImgObj.Get()) mark->SetActive(isSelected);
    ShowLook();
}

void ShopItem::ShowLook() {
    // A video skin shows its picture from the start, with its badge until it is owned; the
    // others keep the placeholder until owned.
    const bool showSkin = (_isUnLock || _skinStruct.IsAds) && _skinSprite;
    if (Image* img = ShopImg.Get()) {
        img->SetSprite(showSkin ? _skinSprite : _placeholder);
        // The placeholder and the skin pictures may differ in size, so the rect is fitted after
        // each swap.
        img->SetNativeSize();
    }
    if (GameObject* badge = AdsImgObj.Get()) badge->SetActive(_skinStruct.IsAds && !_isUnLock);
}

void ShopItem::SelectedShopItem() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    if (_isUnLock) {
        data->SelectedDiscSkin(Id());
        return;
    }
    if (!_skinStruct.IsAds) return;
    AdsManager* ads = AdsManager::Instance();
    // Leaving before the start event keeps taps without an available video out of the count.
    if (!ads || !ads->CanShowVideo()) return;
    AnalyticsManager::VideoEvent("杠铃片皮肤start");
    // The cell may be gone when the reward arrives, so the callback holds a Ref and tests it
    // instead of capturing this.
    const Ref<ShopItem> self(this);
    ads->ShowVideo(
        [self] {
            if (ShopItem* item = self.Get()) item->UnlockAdsShop();
        },
        &GetGameObject());
}

void ShopItem::UnlockAdsShop() {
    AnalyticsManager::VideoEvent("杠铃片皮肤success");
    const PlayerDataEntity* record = DataManager::GetPlayerData();
    DataManager* data = DataManager::Instance();
    if (!record || !data) return;
    // The saved list is asked rather than _isUnLock, which may be out of date after the video.
    if (record->SkinList && std::ranges::find(*record->SkinList, Id()) != record->SkinList->end())
        return;
    data->UnLockDiscSkin(Id());
}

}  // namespace Brawnlane
