#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace Engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Gen().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // The distribution excludes its upper bound; the next float above max includes max.
    const float top = std::nextafter(max, std::numeric_limits<float>::infinity());
    return std::min(std::uniform_real_distribution<float>(min, top)(Gen()), max);
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

Vector3 Random::InsideUnitSphere() {
    // Rejection sampling keeps the distribution uniform in volume.
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace Engine
