/*
 * Solves a throw in two parts: the height of the apex fixes the vertical speed and the flight
 * time, and the ground distance divided by that time gives the horizontal speed.
 */
#include "src/track/PhysicsUtil.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace Brawnlane {

using namespace Engine;

Vector3 PhysicsUtil::FindInitialVelocity(const Vector3& startPosition, const Vector3& finalPosition,
                                         float maxHeightOffset, float rangeOffset) {
    const float g = Physics::GetGravity().y;
    const Vector3 d{finalPosition.x - startPosition.x, 0, finalPosition.z - startPosition.z};
    const float range = glm::length(d);
    const Vector3 dir = range > 0 ? d / range : Vector3{0, 0, 0};
    // Never below the start, so the rise is not negative. With gravity -10, both ends at height 0
    // and an offset of 5, vy is 10 and each half takes 1 s; a range of 10 then needs vh 5.
    const float apex = std::max(finalPosition.y + maxHeightOffset, startPosition.y);
    const float vy = std::sqrt(std::max(-2 * g * (apex - startPosition.y), 0.0f));
    const float tUp = std::sqrt(std::max(-2 * (apex - startPosition.y) / g, 0.0f));
    const float tDown = std::sqrt(std::max(-2 * (apex - finalPosition.y) / g, 0.0f));
    const float vh = (range + rangeOffset) / (tUp + tDown);
    const Vector3 v{dir.x * vh, vy, dir.z * vh};
    // A flight time of zero makes vh infinite or NaN, which is caught here before it can reach a
    // body.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        Log::Error(
            "PhysicsUtil.FindInitialVelocity: no throw from ({}, {}, {}) to ({}, {}, {}) "
            "under gravity {}; zero instead",
            startPosition.x, startPosition.y, startPosition.z, finalPosition.x, finalPosition.y,
            finalPosition.z, g);
        return {0, 0, 0};
    }
    return v;
}

}  // namespace Brawnlane
