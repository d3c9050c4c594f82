// ShopPanel: the shop, two tabs. The disc tab lists the disc skins: owned ones are equipped by
// a tap, video skins unlocked by one rewarded video, the others are won through the level
// progress. The hero tab lists the body skins: a tap previews one in the large picture and
// wears it if owned; a locked one is bought with gold, or after a number of videos, through the
// button under the preview, which shows its price with a diamond or the videos so far (▶ 1/3)
// and looks disabled while the saved gold is short.
#pragma once

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/services/VideoButton.h"
#include "src/ui/BodySkinItem.h"
#include "src/ui/ShopItem.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class ShopPanel : public UIItemBase {
public:
    Engine::Ref<Engine::RectTransform> DiscContentRect;
    Engine::Ref<Engine::RectTransform> HeroContentRect;
    Engine::Ref<Engine::Image> HeroShowImg;
    Engine::Ref<Engine::GameObject> BodySkinBuyBtnGO;
    /// One per tab button; `TabGOs` needs at least as many pages.
    std::vector<Engine::Ref<Engine::Image>> TabImages;
    std::vector<Engine::Ref<Engine::GameObject>> TabGOs;
    Engine::TemplateRef ShopItemPfb;
    Engine::TemplateRef BodyShopItemPfb;
    Engine::AssetRef<Engine::Sprite> SelectedTabSprite;
    Engine::AssetRef<Engine::Sprite> UnSelectedTabSprite;
    /// The two faces of the buy button: the gold price and the video count.
    Engine::Ref<Engine::Button> BuyGoldBtn;
    Engine::Ref<Engine::Text> BuyPriceText;
    Engine::Ref<VideoButton> BuyVideoBtn;
    Engine::Ref<Engine::Text> BuyAdsText;

    /// Tab button handler: 0 discs, 1 heroes; an index without a tab is ignored.
    void BtnEvent_UpdateTabs(int index);
    /// Previews a body skin (wearing it when owned) and refreshes the body cells.
    void UpdateBodySkinListState(int selectedId);
    /// Buy button handler: spends the gold, or asks for a video for a video skin.
    void BtnEvent_BuyBodySkin();

    int GetTabIndex() const { return _tabIndex; }
    const std::vector<Engine::Ref<ShopItem>>& GetDiscShopItems() const { return _discShopItems; }
    const std::vector<Engine::Ref<BodySkinItem>>& GetBodySkinItems() const {
        return _bodySkinItems;
    }
    BodySkinItem* GetCurBodySkinItem() const { return _curBodySkinItem.Get(); }

    /// Makes --check-assets report a shop template with fewer pages than tab buttons.
    static void RegisterAssetCheck();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<ShopPanel>& t);

private:
    void UpdateTabs();
    void UpdateDiscSkin();
    /// The buy button's face for the current cell.
    void RefreshBuyButton();
    /// The reward of a body skin video, for the skin it was asked for.
    void AdsBugBodySkin(int skinId);

    std::vector<Engine::Ref<ShopItem>> _discShopItems;
    std::vector<Engine::Ref<BodySkinItem>> _bodySkinItems;
    int _tabIndex = -1;
    Engine::Ref<BodySkinItem> _curBodySkinItem;
};

}  // namespace Brawnlane
