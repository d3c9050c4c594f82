// BarbellController: the barbell the runner carries, holding weight discs on two ends. Each new
// disc goes to the shorter end; the difference between the ends tips the runner on a single
// plank. Its own collider is opened while the runner slides, so the bar rides the rails.
//
// For now it fills, counts and balances the ends; dropping the discs, the pickup effect and the
// magnet floor's pull come with the barbell's own work.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class DiscItem;

class BarbellController : public ItemBaseObj {
public:
    /// Discs a display barbell fills itself with; 0 on the runner's barbell.
    int InitNum = 0;

    /// Caches the references; the barbell's own collider starts closed.
    void Awake() override;

    /// Takes the slot geometry from the tuning asset, starts both ends empty and loads
    /// initMuscleValue discs from the disc pool. Discs still on the old ends are not dropped.
    void Init(int initMuscleValue);
    /// Puts a disc on the shorter end (the right one when both are equal), outermost.
    void AddDisc(DiscItem* discItem, bool isEff);
    /// Takes a disc off whichever end holds it; a disc on neither end is ignored.
    void RemoveDiscItem(DiscItem* discItem);
    /// Takes discNum discs off the longer end's outside (the left one when equal) and returns
    /// them to the disc pool.
    void RemoveDiscItem(int discNum);
    /// Returns every disc to the disc pool at once and empties both ends.
    void RemoveAllDiscItem(bool isImmedRelease);
    int GetDiscNum() const { return int(_leftBar.size() + _rightBar.size()); }
    /// Left discs minus right discs.
    int GetDiffValue() const { return int(_leftBar.size()) - int(_rightBar.size()); }
    /// Opens (enables) or closes the barbell's own collider.
    void OpenOrCloseCollider(bool isOpen);

    const std::vector<Engine::Ref<DiscItem>>& GetLeftBar() const { return _leftBar; }
    const std::vector<Engine::Ref<DiscItem>>& GetRightBar() const { return _rightBar; }

    static void Reflect(Engine::TypeBuilder<BarbellController>& t);

private:
    void SortBarList(std::vector<Engine::Ref<DiscItem>>& list, int leftOrRight);
    DiscItem* GetLastDisc();

    float _centerWidthHalf = 0.75f;
    float _discWidth = 0.08f;
    std::vector<Engine::Ref<DiscItem>> _leftBar;
    std::vector<Engine::Ref<DiscItem>> _rightBar;
};

}  // namespace Brawnlane
