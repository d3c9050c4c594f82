// ShopItem: a disc skin's cell in the shop. An owned skin shows its picture and is equipped by a
// tap; a video skin not owned yet shows its picture with a ▶ badge and is unlocked by one
// rewarded video; any other skin not owned shows the padlock placeholder of the template (it is
// won through the level progress). The selection mark sits on the equipped skin.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "src/data/DiscSkinStruct.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class ShopItem : public UIItemBase {
public:
    Engine::Ref<Engine::GameObject> SelectedImgObj;
    /// The ▶ badge of a video skin not owned yet.
    Engine::Ref<Engine::GameObject> AdsImgObj;
    Engine::Ref<Engine::Image> ShopImg;

    int Id() const { return _skinStruct.Id; }
    bool IsUnLock() const { return _isUnLock; }

    void Init(const DiscSkinStruct& skinStruct);
    /// Marks the cell equipped or not, owned or not. A skin no longer owned (the debug panel
    /// cleared it) goes back to how it looked before.
    void SetSelectedState(bool isSelected, bool isUnLock);
    /// Tap: equips an owned skin, asks for a video for a video skin, else nothing.
    void SelectedShopItem();

    static void Reflect(Engine::TypeBuilder<ShopItem>& t);

private:
    /// The reward of the video: the skin becomes owned (not equipped). Nothing when it is owned
    /// already, as a late reward may find it.
    void UnlockAdsShop();
    void ShowLook();

    bool _isUnLock = false;
    DiscSkinStruct _skinStruct;
    /// The template's picture, for a skin not owned.
    Engine::AssetRef<Engine::Sprite> _placeholder;
    bool _placeholderKept = false;
    Engine::AssetRef<Engine::Sprite> _skinSprite;
};

}  // namespace Brawnlane
