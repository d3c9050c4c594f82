// ParticleSystem: sprites emitted from a shape, moving under speed, gravity and drag, changing
// size and colour over their life, drawn facing the camera with alpha or additive blending.
// It simulates in LateUpdate with game time, with or without a window.
//
// Play starts it (or resumes it when paused); Stop ends the emission and lets the living
// particles finish (Stop(true) also clears them); Pause freezes everything. A system that
// does not loop stops emitting after Duration and stops playing when its last particle dies.
// Emission comes at RateOverTime per second and in Bursts at set times of each cycle.
//
//     { "type": "ParticleSystem", "Looping": false, "Duration": 0.5, "RateOverTime": 0,
//       "Bursts": [{"Time": 0, "Count": 24}], "Shape": "Sphere", "Radius": 0.2,
//       "StartSpeed": [2, 5], "StartLifetime": [0.4, 0.8], "StartSize": [0.1, 0.25],
//       "GravityModifier": 1, "Blend": "Additive",
//       "ColorOverLifetime": {"Keys": [{"Time": 0, "Color": "#ffe08a"}, {"Time": 1, "Color":
//       "#ff800000"}]} }
// Ranges ([min, max]) pick a random value per particle. Confetti takes each particle's colour
// from a palette and spins every square its own way:
//     "StartColors": ["#ff3b6b", "#ffd23f", "#3bd16f"], "StartRotation": [0, 360],
//     "RotationSpeed": [-540, 540], "Flutter": true
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/render/Bounds.h"
#include "engine/render/Gradient.h"
#include "engine/render/Texture.h"

namespace Engine {

/// Where particles start and which way they fly (in the system's own axes): Point: from the
/// centre in every direction; Sphere / Hemisphere: inside the (upper half) ball, outwards;
/// Cone: from a disc of Radius, within Angle of the up axis (+y); Box: inside BoxSize,
/// upwards; Circle: on a horizontal ring of Radius, outwards.
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };
/// Soft: a glow fading from the centre; Circle: a round dot; Square: the whole quad
/// (confetti, or the texture as it is).
enum class ParticleSprite { Soft, Circle, Square };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ParticleShape, {Engine::ParticleShape::Point, "Point"},
                  {Engine::ParticleShape::Sphere, "Sphere"},
                  {Engine::ParticleShape::Hemisphere, "Hemisphere"},
                  {Engine::ParticleShape::Cone, "Cone"}, {Engine::ParticleShape::Box, "Box"},
                  {Engine::ParticleShape::Circle, "Circle"});
ENGINE_ENUM_NAMES(Engine::ParticleSpace, {Engine::ParticleSpace::Local, "Local"},
                  {Engine::ParticleSpace::World, "World"});
ENGINE_ENUM_NAMES(Engine::ParticleBlend, {Engine::ParticleBlend::Alpha, "Alpha"},
                  {Engine::ParticleBlend::Additive, "Additive"});
ENGINE_ENUM_NAMES(Engine::ParticleSprite, {Engine::ParticleSprite::Soft, "Soft"},
                  {Engine::ParticleSprite::Circle, "Circle"},
                  {Engine::ParticleSprite::Square, "Square"});

namespace Engine {

struct ParticleBurst {
    /// Seconds into each cycle.
    float Time = 0;
    int Count = 10;
    static void Reflect(TypeBuilder<ParticleBurst>& t) {
        t.Field("Time", &ParticleBurst::Time).Field("Count", &ParticleBurst::Count);
    }
};

struct Particle {
    /// In the system's space (local or world, as SimulationSpace says).
    Vector3 Position{0, 0, 0};
    Vector3 Velocity{0, 0, 0};
    float Age = 0;
    float Lifetime = 1;
    float Size = 1;
    Color StartColor = Color::White();
    /// Turn in the view plane, degrees, and its speed, degrees per second.
    float Rotation = 0;
    float AngularVelocity = 0;
};

class ParticleSystem : public Component {
public:
    // [SECTION] Main
    /// Seconds of one emission cycle.
    float Duration = 1;
    bool Looping = true;
    /// Play when enabled (also when a pooled effect is activated again).
    bool PlayOnAwake = true;
    int MaxParticles = 200;
    Vector2 StartLifetime{1, 1};
    Vector2 StartSpeed{2, 2};
    /// Diameter in scene units.
    Vector2 StartSize{0.2f, 0.2f};
    Engine::Color StartColor = Color::White();
    /// A palette: each particle takes one of these at random (times StartColor); empty:
    /// StartColor alone.
    std::vector<Color> StartColors;
    /// Each particle's turn at birth, degrees.
    Vector2 StartRotation{0, 0};
    /// Each particle's spin, degrees per second; a range across zero spins both ways.
    Vector2 RotationSpeed{0, 0};
    /// The sprite turns over as it spins, its width swinging like a falling paper square.
    bool Flutter = false;
    /// Multiples of the world's gravity (9.81 downwards).
    float GravityModifier = 0;
    /// Share of the velocity lost per second.
    float Drag = 0;
    ParticleSpace SimulationSpace = ParticleSpace::Local;

    // [SECTION] Emission and shape
    float RateOverTime = 10;
    std::vector<ParticleBurst> Bursts;
    ParticleShape Shape = ParticleShape::Cone;
    float Radius = 0.5f;
    /// Cone half angle in degrees.
    float Angle = 25;
    Vector3 BoxSize{1, 1, 1};

    // [SECTION] Over lifetime and look
    Gradient ColorOverLifetime;
    /// Size multiplier at birth and at death.
    Vector2 SizeOverLifetime{1, 1};
    ParticleBlend Blend = ParticleBlend::Alpha;
    ParticleSprite Sprite = ParticleSprite::Soft;
    /// Multiplies the sprite; null: none.
    TextureRef Texture;
    int SortOrder = 0;

    // [SECTION] Control
    void Play();
    /// Ends the emission; with `clear` the living particles go too.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    /// Emits `count` particles now (up to MaxParticles), playing or not.
    void Emit(int count);
    /// Advances the system by `dt` seconds (LateUpdate does this each frame).
    void Simulate(float dt);

    /// Playing: emitting or running out its cycle; false once stopped, paused or finished.
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    bool IsEmitting() const { return _state == State::Playing && _emitting; }
    /// Playing, paused, or with particles still alive.
    bool IsAlive() const { return _state != State::Stopped || !_particles.empty(); }
    int GetParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& GetParticles() const { return _particles; }
    /// Seconds into the current cycle.
    float GetTime() const { return _time; }

    /// A particle's colour and diameter now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// A particle's drawn width and height as shares of its size (Flutter narrows the width).
    Vector2 AspectOf(const Particle& p) const;
    /// A particle's position in world space.
    Vector3 WorldPositionOf(const Particle& p) const;
    /// The box around the particles in world space.
    Bounds GetWorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    enum class State { Stopped, Playing, Paused };
    void EmitOne();
    void RunEmission(float from, float to);

    std::vector<Particle> _particles;
    State _state = State::Stopped;
    State _stateBeforePause = State::Stopped;
    bool _emitting = false;
    float _time = 0;
    float _rateCarry = 0;
};

}  // namespace Engine
