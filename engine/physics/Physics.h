// Physics: queries against the physics world of the active scene, for game code that holds
// no reference to the world.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class PhysicsWorld;
class Scene;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The closest solid collider on a layer of `layerMask` along the ray, up to `maxDistance`.
    /// Triggers are ignored, and so is any collider that contains the origin. False (and
    /// `hit` untouched) when nothing is hit, when there is no active scene, or for a zero or
    /// non-finite direction (logged as an error).
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = ProjectSettings::kDefaultRaycastLayers);
    /// The same against a given scene's world.
    static bool Raycast(Scene& scene, const Vector3& origin, const Vector3& direction,
                        float maxDistance, std::uint32_t layerMask, RaycastHit& hit);

    /// The gravity of the active scene's physics world; (0, -9.81, 0) without one.
    static Vector3 GetGravity();

    /// The layer mask of the named layers; unknown names are logged and left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> layerNames);
};

}  // namespace Engine
