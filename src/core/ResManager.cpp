#include "src/core/ResManager.h"

#include "src/core/SceneInstance.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "src/core/GOPoolManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// Sparkles of disc pickups alive at once: a row of discs taken within the sparkle's 2 s.
constexpr int kDiscEffects = 8;

// Pool names are built once per value, so taking and returning objects builds no strings.
template <typename E>
std::vector<std::pair<E, std::string>> BuildPoolNames(std::string_view prefix) {
    std::vector<std::pair<E, std::string>> out;
    for (const auto& [v, name] : EnumTraits<E>::Entries)
        out.emplace_back(v, std::string(prefix) + std::string(name));
    return out;
}

template <typename E>
std::string_view FindPoolName(const std::vector<std::pair<E, std::string>>& names, E value) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return {};
}

}  // namespace

void ResManager::Reflect(TypeBuilder<ResManager>& t) {
    t.Field("Disc", &ResManager::Disc).Field("PlayerPfb", &ResManager::PlayerPfb);
}

ResManager* ResManager::Instance() {
    return SceneInstance<ResManager>::Get();
}

void ResManager::Awake() {
    SceneInstance<ResManager>::Set(this);
    GOPoolManager::SetParentTrans(&GetTransform());
}

void ResManager::OnDestroy() {
    if (SceneInstance<ResManager>::Get() != this) return;
    // The pool holders live under this object and go with it; pools left behind would hand out
    // objects of a scene that no longer exists.
    SceneInstance<ResManager>::Clear(this);
    GOPoolManager::SetParentTrans(nullptr);
    GOPoolManager::Clear();
}

void ResManager::InitCommPrefabs() {
    if (_isInit) return;
    _isInit = true;
    for (const auto& [effect, name] : EnumTraits<EnumEffectPfb>::Entries) {
        std::string path(EffectPfbPath);
        path += name;
        // Discs come in rows: their sparkles overlap.
        const int warm = effect == EnumEffectPfb::DiscEf ? kDiscEffects : 1;
        GOPoolManager::CreatGameObjectPool<BaseGameObjectPool>(EffectPoolName(effect), path, warm);
    }
    GOPoolManager::CreatGameObjectPool<BaseGameObjectPool>(ItemPoolName(EnumItemType::Disc), Disc,
                                                           10);
    std::string diamond(ItemPfbPath);
    diamond += EnumName(EnumItemType::Diamond);
    GOPoolManager::CreatGameObjectPool<BaseGameObjectPool>(ItemPoolName(EnumItemType::Diamond),
                                                           diamond, 1);
}

GameObject* ResManager::GetEffectGO(EnumEffectPfb effectPfb, float liftTime) {
    return GOPoolManager::GetGO(EffectPoolName(effectPfb), liftTime);
}

void ResManager::ReleaseEffect(EnumEffectPfb type, GameObject* go) {
    GOPoolManager::ReleaseGO(EffectPoolName(type), go);
}

GameObject* ResManager::GetItemGO(EnumItemType itemPfb) {
    return GOPoolManager::GetGO(ItemPoolName(itemPfb), -1);
}

void ResManager::ReleaseItem(EnumItemType itemPfb, GameObject* go) {
    GOPoolManager::ReleaseGO(ItemPoolName(itemPfb), go);
}

std::string_view ResManager::EffectPoolName(EnumEffectPfb effectPfb) {
    static const auto names = BuildPoolNames<EnumEffectPfb>("Effect_");
    return FindPoolName(names, effectPfb);
}

std::string_view ResManager::ItemPoolName(EnumItemType itemPfb) {
    static const auto names = BuildPoolNames<EnumItemType>("Item_");
    return FindPoolName(names, itemPfb);
}

}  // namespace Brawnlane
