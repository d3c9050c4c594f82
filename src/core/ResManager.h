// ResManager: the game scene's resource manager. It owns the resource paths, holds the disc and
// runner templates set in the scene, creates the common object pools once, and turns an effect
// or item kind into its pool ("Effect_<name>", "Item_<name>").
#pragma once

#include <string_view>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "src/core/CommEnum.h"

namespace Brawnlane {

class ResManager : public Engine::Component {
public:
    /// Root folder of every template loaded by path.
    static constexpr std::string_view PrefabPath = "Brawnlane/Prefabs/";
    /// Folder of the level table.
    static constexpr std::string_view ConfigPath = "Brawnlane/Config/";

    /// The weight disc; template of the disc pool. Set in the scene.
    Engine::TemplateRef Disc;
    /// The runner, instantiated for every level and resurgence. Set in the scene.
    Engine::TemplateRef PlayerPfb;

    /// The resource manager of the game scene, or null before its creation and after its end.
    static ResManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// Creates the common pools: the four effects, the discs (10 ready) and the diamonds.
    /// Later calls do nothing.
    void InitCommPrefabs();

    /// An active effect that goes back to its pool by itself after `liftTime` seconds; null
    /// when the effect has no template.
    static Engine::GameObject* GetEffectGO(EnumEffectPfb effectPfb, float liftTime);
    static void ReleaseEffect(EnumEffectPfb type, Engine::GameObject* go);
    /// An active item that stays out until it is released; null when the kind has no pool and
    /// no template.
    static Engine::GameObject* GetItemGO(EnumItemType itemPfb);
    static void ReleaseItem(EnumItemType itemPfb, Engine::GameObject* go);

    /// "Effect_" + the value's name ("" for a value without a name).
    static std::string_view EffectPoolName(EnumEffectPfb effectPfb);
    /// "Item_" + the value's name ("" for a value without a name).
    static std::string_view ItemPoolName(EnumItemType itemPfb);

    static void Reflect(Engine::TypeBuilder<ResManager>& t);

private:
    static constexpr std::string_view ItemPfbPath = "Item/";
    static constexpr std::string_view EffectPfbPath = "Effects/";

    bool _isInit = false;
};

}  // namespace Brawnlane
