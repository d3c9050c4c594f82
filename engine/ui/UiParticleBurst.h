// UiParticleBurst: a burst of particles drawn on the canvas at its place in the hierarchy (so
// it lies over what comes before it and under what comes after). Play emits `Count` particles
// at the element's pivot, each with a lifetime, speed and direction picked from their ranges;
// they fall under gravity and go from the start to the end size and colour over their life.
// Shapes: circles, stars, or any glyph of the UI font. Sizes, speeds and gravity are canvas
// units; angles are degrees counter-clockwise from the right.
//
//     { "type": "UiParticleBurst", "Count": 28, "Lifetime": [0.5, 0.9], "Speed": [500, 1100],
//       "Angle": [20, 160], "Gravity": -1800, "Shape": "Star",
//       "StartSize": 56, "EndSize": 12, "StartColor": "#FFE27A", "EndColor": "#FF9A1F00" }
#pragma once

#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class UiParticleShape { Circle, Star, Glyph };

class UiParticleBurst final : public Graphic {
public:
    UiParticleBurst() { RaycastTarget = false; }

    int Count = 24;
    /// Seconds, min and max.
    Vector2 Lifetime{0.5f, 1.0f};
    /// Canvas units per second, min and max.
    Vector2 Speed{400, 900};
    /// Degrees, min and max.
    Vector2 Angle{0, 360};
    /// Canvas units per second squared along y (negative falls).
    float Gravity = -1500;
    float StartSize = 40;
    float EndSize = 0;
    Color StartColor = Color::White();
    Color EndColor{1, 1, 1, 0};
    UiParticleShape Shape = UiParticleShape::Circle;
    /// The character of a Glyph particle (UTF-8).
    std::string Glyph = "★";

    /// Emits a new burst; particles of an earlier one fly on.
    void Play();
    /// Removes every particle.
    void Clear() { _particles.clear(); }
    bool IsAlive() const { return !_particles.empty(); }
    std::size_t GetParticleCount() const { return _particles.size(); }

    void Update() override;
    void OnDisable() override;
    void AppendTo(UiDrawContext& ctx) const override;

    static void Reflect(TypeBuilder<UiParticleBurst>& t);

private:
    struct Particle {
        Vector2 Position;  ///< canvas units from the pivot
        Vector2 Velocity;
        float Age;
        float Lifetime;
    };
    std::vector<Particle> _particles;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::UiParticleShape, {Engine::UiParticleShape::Circle, "Circle"},
                  {Engine::UiParticleShape::Star, "Star"},
                  {Engine::UiParticleShape::Glyph, "Glyph"});
