// The engine's random numbers: one seedable generator for the whole game (--seed).
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    /// An integer in [min, max): max is excluded; min when max <= min.
    static int Range(int min, int max);
    /// A float in [min, max].
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float Value();
    /// A point inside the sphere of radius 1.
    static Vector3 InsideUnitSphere();
};

}  // namespace Engine
