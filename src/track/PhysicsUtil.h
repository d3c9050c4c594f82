// PhysicsUtil: ballistics for throwing things onto a point.
#pragma once

#include "engine/core/Math.h"

namespace Brawnlane {

class PhysicsUtil {
public:
    /// The launch velocity that carries a body from `startPosition` over an apex
    /// `maxHeightOffset` above the target (or the start, if higher) down onto
    /// `finalPosition`, `rangeOffset` farther along the ground. Zero (logged) when no finite
    /// velocity does it: no gravity, or start and target at one point.
    static Engine::Vector3 FindInitialVelocity(const Engine::Vector3& startPosition,
                                               const Engine::Vector3& finalPosition,
                                               float maxHeightOffset, float rangeOffset);
};

}  // namespace Brawnlane
