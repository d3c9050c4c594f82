// BodySkinItem: a body skin's cell in the shop: its picture, a price badge (gold) or a video
// badge with the views so far (1/3) while it is not owned, the selection ring of the previewed
// skin and the tick of the worn one. A tap previews it through the panel.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/PlayerBodySkinCfg.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class ShopPanel;

class BodySkinItem : public UIItemBase {
public:
    Engine::Ref<Engine::Image> BodyImg;
    Engine::Ref<Engine::GameObject> SelectImgGO;
    Engine::Ref<Engine::GameObject> EquipImgGO;
    Engine::Ref<Engine::GameObject> PriceImgGO;
    Engine::Ref<Engine::Text> PriceText;
    Engine::Ref<Engine::GameObject> AdsImgGO;
    Engine::Ref<Engine::Text> AdsText;

    const PlayerBodySkinCfg& SkinCfg() const { return _skinCfg; }
    int Id() const { return _skinCfg.Id; }

    void Init(const PlayerBodySkinCfg& skinCfg, ShopPanel* shopPanel);
    /// Refreshes the badges and marks (and writes one log line).
    void SetSelectedState(bool isUnlock, bool isSelect);
    /// Tap: the panel previews this skin.
    void BtnEvent_Selected();

    /// "views/needed" of a video skin, such as 1/3.
    static std::string AdsCountText(int skinId);

    static void Reflect(Engine::TypeBuilder<BodySkinItem>& t);

private:
    Engine::Ref<ShopPanel> _shopPanel;
    PlayerBodySkinCfg _skinCfg;
};

}  // namespace Brawnlane
