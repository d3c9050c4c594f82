// MagnetFloorItem: a floor patch that pulls discs off the barbell of a runner standing on it.
// The runner counts the discs taken per visit; the floor's collider switches off once the
// visit has taken more than one, so the runner passes on.
#pragma once

#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class MagnetFloorItem : public ItemBaseObj {
public:
    void Awake() override {
        ItemBaseObj::Awake();
        _itemType = EnumItemType::MagnetFloor;
    }
    /// Discs this visit has taken so far.
    void SetAdsorbNum(int adsorbNum) {
        _adsorbNum = adsorbNum;
        if (adsorbNum > 1)
            if (Engine::Collider* c = _collider.Get()) c->SetEnabled(false);
    }
    int GetAdsorbNum() const { return _adsorbNum; }

private:
    int _adsorbNum = 0;
};

}  // namespace Brawnlane
