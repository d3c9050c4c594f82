// BarrierWallItem: a solid barrier across part of the track. A runner whose body touches it
// is knocked down and the run fails; the discs on the barbell react to the barrier on their
// own, by its BarrierWall tag.
#pragma once

#include "engine/physics/Collision.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class BarrierWallItem : public ItemBaseObj {
public:
    /// The base's set-up; the barrier has no kind of its own.
    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Brawnlane
