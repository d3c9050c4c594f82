// BarbellController: the barbell the runner carries, holding weight discs on two ends. Each new
// disc goes to the shorter end; the difference between the ends tips the runner on a single
// plank. Its own collider is opened while the runner slides, so the bar rides the rails, and
// when the runner dies, so the bar lands on the track with the discs tumbling around it.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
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
    /// Puts a disc on the shorter end (the right one when both are equal), outermost, closing
    /// any gap on that end first. With isEff the pickup sparkle plays at the slot (mirrored on
    /// the right end), never on a display barbell.
    void AddDisc(DiscItem* discItem, bool isEff);
    /// Takes a disc off whichever end holds it; a disc on neither end is ignored.
    void RemoveDiscItem(DiscItem* discItem);
    /// Drops discNum discs from the longer end's outside (the left one when equal); stops
    /// when the bar is empty.
    void RemoveDiscItem(int discNum);
    /// Drops every disc, left end first, and empties both ends; they go back to the pool at
    /// once with isImmedRelease, else after the configured delay.
    void RemoveAllDiscItem(bool isImmedRelease);
    /// The outermost disc of the longer end flies to a magnet floor; nothing on an empty bar.
    void MagnetFloorAdsorb(Engine::Transform* magnetFloorTrans);
    /// The runner died: the bar becomes a falling body of its own, its collider open so it
    /// lands, and every disc drops.
    void FromPlayer();
    /// Whether the disc sits on one of the two ends.
    bool Holds(const DiscItem& discItem) const;
    int GetDiscNum() const { return int(_leftBar.size() + _rightBar.size()); }
    /// Left discs minus right discs.
    int GetDiffValue() const { return int(_leftBar.size()) - int(_rightBar.size()); }
    /// Opens (enables) or closes the barbell's own collider.
    void OpenOrCloseCollider(bool isOpen);

    /// Where the caps sit: 2.2 or past the outermost disc.
    float GetBarHalfLength() const;
    const std::vector<Engine::Ref<DiscItem>>& GetLeftBar() const { return _leftBar; }
    const std::vector<Engine::Ref<DiscItem>>& GetRightBar() const { return _rightBar; }

    static void Reflect(Engine::TypeBuilder<BarbellController>& t);

private:
    void SortBarList(std::vector<Engine::Ref<DiscItem>>& list, int leftOrRight);
    DiscItem* GetLastDisc();
    void PlayPickupEffect(float posX, bool right);
    /// Stretches the shaft, its caps and the collider past the outermost disc.
    void FitBar();

    float _centerWidthHalf = 0.75f;
    float _discWidth = 0.08f;
    std::vector<Engine::Ref<DiscItem>> _leftBar;
    std::vector<Engine::Ref<DiscItem>> _rightBar;
    Engine::Ref<Engine::Transform> _shaft, _capL, _capR;
    float _halfLength = 0;
};

}  // namespace Brawnlane
