#include "src/player/BarbellController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/player/DiscItem.h"

namespace Brawnlane {

using namespace Engine;

void BarbellController::Reflect(TypeBuilder<BarbellController>& t) {
    t.Field("InitNum", &BarbellController::InitNum);
}

void BarbellController::Awake() {
    ItemBaseObj::Awake();
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
}

void BarbellController::Init(int initMuscleValue) {
    if (const PlayerCtrlData* data = DataManager::GetPlayerCtrlData()) {
        _centerWidthHalf = data->Barbell_CenterWidthHalf;
        _discWidth = data->Barbell_DiscWidth;
    }
    _leftBar.clear();
    _rightBar.clear();
    for (int i = 0; i < initMuscleValue; ++i) {
        GameObject* go = ResManager::GetItemGO(EnumItemType::Disc);
        DiscItem* disc = go ? go->GetComponent<DiscItem>() : nullptr;
        if (!disc) {
            Log::Error("the disc pool gives no disc with a DiscItem; the barbell holds {} of {}",
                       GetDiscNum(), initMuscleValue);
            return;
        }
        AddDisc(disc, true);
    }
}

void BarbellController::AddDisc(DiscItem* discItem, bool /*isEff*/) {
    if (!discItem) return;
    const bool left = _rightBar.size() > _leftBar.size();
    std::vector<Ref<DiscItem>>& bar = left ? _leftBar : _rightBar;
    const float sign = left ? -1.0f : 1.0f;
    SortBarList(bar, int(sign));
    const float posX = (_centerWidthHalf + _discWidth * float(bar.size())) * sign;
    discItem->PutBarBell(this, posX);
    bar.emplace_back(discItem);
}

void BarbellController::SortBarList(std::vector<Ref<DiscItem>>& list, int leftOrRight) {
    std::erase_if(list, [](const Ref<DiscItem>& d) { return !d; });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->PutBarBell(this, (_centerWidthHalf + _discWidth * float(i)) * float(leftOrRight));
}

void BarbellController::RemoveDiscItem(DiscItem* discItem) {
    auto drop = [&](std::vector<Ref<DiscItem>>& bar) {
        for (auto it = bar.begin(); it != bar.end(); ++it)
            if (it->Get() == discItem) {
                bar.erase(it);
                return true;
            }
        return false;
    };
    if (!drop(_leftBar)) drop(_rightBar);
}

DiscItem* BarbellController::GetLastDisc() {
    std::vector<Ref<DiscItem>>* bar = nullptr;
    if (_leftBar.size() < _rightBar.size())
        bar = &_rightBar;
    else if (!_leftBar.empty())
        bar = &_leftBar;
    if (!bar) return nullptr;
    DiscItem* last = bar->back().Get();
    bar->pop_back();
    return last;
}

void BarbellController::RemoveDiscItem(int discNum) {
    for (int i = 0; i < discNum; ++i) {
        DiscItem* disc = GetLastDisc();
        if (!disc && GetDiscNum() == 0) return;
        if (disc) disc->Rlease();
    }
}

void BarbellController::RemoveAllDiscItem(bool /*isImmedRelease*/) {
    for (auto* bar : {&_leftBar, &_rightBar}) {
        for (Ref<DiscItem>& d : *bar)
            if (DiscItem* disc = d.Get()) disc->Rlease();
        bar->clear();
    }
}

void BarbellController::OpenOrCloseCollider(bool isOpen) {
    if (Collider* c = _collider.Get()) c->SetEnabled(isOpen);
}

}  // namespace Brawnlane
