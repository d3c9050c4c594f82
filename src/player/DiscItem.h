// DiscItem: one weight disc. It lies on the track until the runner (or the runner's magnet)
// takes it, then sits in a slot of the barbell; a barrier wall knocks it off, a brick wall or a
// magnet floor takes it, or the runner dies. Dropped, it falls with physics, bounces off the
// track and goes back to the disc pool after a delay.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "src/player/DiscState.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class BarbellController;
class PlayerController;

/// Seconds a knocked-off or dropped disc lies on the track before it goes back to its pool:
/// the game configuration's, or its default before one is loaded.
float DiscReleaseDelay();

class DiscItem : public ItemBaseObj {
public:
    /// Caches the references, applies the worn disc skin and listens for skin changes once
    /// for the disc's life.
    void Awake() override;
    /// Every use starts afresh: on the floor, a trigger on its own layer, without a body, a
    /// pull-in or a pending release.
    void OnEnable() override;
    void OnDestroy() override;
    /// Pickup by the runner, the magnet's claim, and the knock-off by a barrier wall.
    void OnTriggerEnter(Engine::Collider& other) override;

    /// Puts the disc on `barbell` at local x = posX, unrotated and unscaled.
    void PutBarBell(BarbellController* barbell, float posX);
    /// Flies to a magnet floor and stays there, its collider off.
    void MagnetFloorAdsorb(Engine::Transform* parentTrans);
    /// Drops off the barbell with the configured release delay.
    void RemoveFromPlayer();
    /// Drops off the barbell: a solid body of its own that falls and bounces, back in the pool
    /// after delayTime seconds (at once for 0 or less).
    void RemoveFromPlayer(float delayTime);
    /// Back to the disc pool, unless the object is already gone.
    void ReleaseItem();

    BarbellController* GetBarbell() const;
    /// Floor while on the track or flying in; Player once placed on a barbell.
    DiscState GetDiscState() const { return _discState; }
    /// Whether a magnet has claimed it (its pull-in started).
    bool IsClaimed() const { return _tweener.GetId() != 0; }
    /// Whether it has been dropped and waits for its release.
    bool IsDropped() const { return _dropped; }

private:
    void UpdateSkin();
    void OnUpdateDiscSkin();
    void PickUp(PlayerController& player);
    void DestroyBody();

    DiscState _discState = DiscState::Floor;
    Engine::Ref<BarbellController> _barbell;
    Engine::Tween _tweener;
    Engine::TimerHandle _release;
    int _floorLayer = 0;
    bool _dropped = false;
    bool _listening = false;
};

}  // namespace Brawnlane
