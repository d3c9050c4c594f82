// Gradient: a colour that changes along 0..1 (a particle's life, a trail's length), linear
// between keys. Written as {"Keys": [{"Time": 0, "Color": "#ffffff"}, {"Time": 1, "Color":
// "#ffffff00"}]}; no keys means constant white.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

namespace Engine {

struct GradientKey {
    float Time = 0;
    Engine::Color Color = Color::White();
    static void Reflect(TypeBuilder<GradientKey>& t) {
        t.Field("Time", &GradientKey::Time).Field("Color", &GradientKey::Color);
    }
};

struct Gradient {
    /// In increasing Time (0..1).
    std::vector<GradientKey> Keys;

    Color Evaluate(float t) const {
        if (Keys.empty()) return Color::White();
        if (t <= Keys.front().Time) return Keys.front().Color;
        for (std::size_t i = 1; i < Keys.size(); ++i)
            if (t <= Keys[i].Time) {
                const float span = Keys[i].Time - Keys[i - 1].Time;
                const float f = span > 1e-6f ? (t - Keys[i - 1].Time) / span : 1.0f;
                return Math::Lerp(Keys[i - 1].Color, Keys[i].Color, f);
            }
        return Keys.back().Color;
    }

    static void Reflect(TypeBuilder<Gradient>& t) { t.Field("Keys", &Gradient::Keys); }
};

}  // namespace Engine
