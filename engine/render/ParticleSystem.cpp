/*
 * Simulates and emits particles on the CPU. LateUpdate feeds the frame time to Simulate, which
 * ages and moves the living particles and then passes the elapsed stretch of the emission clock to
 * RunEmission; that turns rate and bursts into calls of EmitOne. The play state governs emission,
 * while existing particles keep moving unless the system is paused. Positions and velocities are
 * stored in the space SimulationSpace names, and the queries convert them to world space for
 * drawing.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;

// Accepts the two ends of the range in either order.
float Pick(const Vector2& range) {
    return Random::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Scales a random point in the unit sphere to length 1. Points too near the centre are drawn
// again, up to eight tries, and then up is used.
Vector3 RandomDirection() {
    for (int i = 0; i < 8; ++i) {
        const Vector3 v = Random::InsideUnitSphere();
        const float len = glm::length(v);
        if (len > 1e-3f) return v / len;
    }
    return {0, 1, 0};
}

}  // namespace

// [SECTION] Control

void ParticleSystem::Play() {
    // Resuming restores the earlier state and leaves the emission clock and carry alone. Only a
    // start from Stopped resets them.
    if (_state == State::Paused) {
        _state = _stateBeforePause;
        return;
    }
    if (_state == State::Playing) return;
    _state = State::Playing;
    _emitting = true;
    _time = 0;
    _rateCarry = 0;
}

// Without clear, living particles finish their lives, since Simulate still moves them in the
// Stopped state.
void ParticleSystem::Stop(bool clear) {
    _state = State::Stopped;
    _emitting = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Pause() {
    if (_state == State::Paused || !IsAlive()) return;
    // Remembered so that a system paused while its last particles fade after Stop doesn't start
    // emitting again when resumed.
    _stateBeforePause = _state;
    _state = State::Paused;
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

// [SECTION] Simulation

void ParticleSystem::Simulate(float dt) {
    if (_state == State::Paused || dt <= 0) return;

    Vector3 gravity{0, -kGravity * GravityModifier, 0};
    // Local particles are turned with the object when drawn, so gravity is turned the other way
    // here to keep pointing down in the world.
    if (SimulationSpace == ParticleSpace::Local)
        gravity = GetTransform().InverseTransformDirection(gravity);
    // The share of velocity kept this step: Drag 2 with dt 0.1 keeps 0.8. The clamp stops a long
    // step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - Drag * dt);
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            // The last particle fills the gap, so removal is cheap but order isn't kept. The index
            // stays put because the moved particle has yet to be updated.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.Velocity = (p.Velocity + gravity * dt) * keep;
        p.Position += p.Velocity * dt;
        p.Rotation += p.AngularVelocity * dt;
        ++i;
    }

    if (_state == State::Playing && _emitting) {
        // The lower limit also lets the loop below end when Duration is zero or negative.
        const float duration = std::max(kMinDuration, Duration);
        float from = _time, to = _time + dt;
        if (Looping) {
            // Splits a step at each wrap so that no burst is missed. With Duration 1, clock 0.9
            // and dt 0.3, it runs 0.9 to 1, then 0 to 0.2, and the clock ends at 0.2.
            while (to >= duration) {
                RunEmission(from, duration);
                to -= duration;
                from = 0;
            }
            RunEmission(from, to);
            _time = to;
        } else {
            RunEmission(from, std::min(to, duration));
            _time = std::min(to, duration);
            if (to >= duration) _emitting = false;
        }
    }
    // A one-shot system counts as playing until its last particle has died, not just until
    // emission ends.
    if (_state == State::Playing && !_emitting && _particles.empty()) _state = State::Stopped;
}

void ParticleSystem::RunEmission(float from, float to) {
    if (to <= from) return;
    // The fraction of a particle left over is carried on, so low rates work at short steps. Rate
    // 10 over 0.25 s gives 2.5: two are emitted now, and the next such step emits three.
    _rateCarry += std::max(0.0f, RateOverTime) * (to - from);
    const int n = static_cast<int>(_rateCarry);
    _rateCarry -= float(n);
    Emit(n);
    // The start is included and the end isn't, so a burst on the border of two steps fires once.
    // One at or past the duration doesn't fire.
    for (const ParticleBurst& b : Bursts)
        if (b.Time >= from && b.Time < to) Emit(b.Count);
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped, not queued. The signed comparison makes a negative
    // MaxParticles block emission as well.
    if (static_cast<int>(_particles.size()) >= MaxParticles) return;
    Vector3 pos{0, 0, 0}, dir{0, 1, 0};
    const float twoPi = 6.28318530718f;
    switch (Shape) {
        case ParticleShape::Point:
            dir = RandomDirection();
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            dir = RandomDirection();
            if (Shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
            // The cube root spreads points evenly through the volume: a random value of 0.125
            // lands at half the radius, which encloses an eighth of the sphere.
            pos = dir * (Radius * std::cbrt(Random::Value()));
            break;
        }
        case ParticleShape::Cone: {
            const float theta = Random::Value() * twoPi;
            // The square root spreads points evenly over the base disc; 0.25 lands at half the
            // radius.
            const float along = std::sqrt(Random::Value());
            pos = Vector3{std::cos(theta), 0, std::sin(theta)} * (Radius * along);
            // Particles from the rim lean out by the full angle, from the centre not at all;
            // a cone without radius spreads them over the whole angle.
            const float tilt =
                Angle * Math::Deg2Rad * (Radius > 0 ? along : std::sqrt(Random::Value()));
            dir = {std::sin(tilt) * std::cos(theta), std::cos(tilt),
                   std::sin(tilt) * std::sin(theta)};
            break;
        }
        case ParticleShape::Box:
            // Fills the box around the origin; the direction stays the default, up.
            pos = {(Random::Value() - 0.5f) * BoxSize.x, (Random::Value() - 0.5f) * BoxSize.y,
                   (Random::Value() - 0.5f) * BoxSize.z};
            break;
        case ParticleShape::Circle: {
            const float theta = Random::Value() * twoPi;
            dir = {std::cos(theta), 0, std::sin(theta)};
            pos = dir * Radius;
            break;
        }
    }
    Particle p;
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.Lifetime = std::max(1e-3f, Pick(StartLifetime));
    p.Size = std::max(0.0f, Pick(StartSize));
    p.StartColor = StartColor;
    if (!StartColors.empty())
        p.StartColor =
            StartColor *
            StartColors[std::size_t(Random::Range(0, static_cast<int>(StartColors.size())))];
    p.Rotation = Pick(StartRotation);
    p.AngularVelocity = Pick(RotationSpeed);
    const Vector3 velocity = dir * Pick(StartSpeed);
    // World particles take the transform once, at birth, and don't follow the object afterwards.
    // Local ones are converted whenever they are queried.
    if (SimulationSpace == ParticleSpace::World) {
        p.Position = GetTransform().TransformPoint(pos);
        p.Velocity = GetTransform().TransformDirection(velocity);
    } else {
        p.Position = pos;
        p.Velocity = velocity;
    }
    _particles.push_back(p);
}

// [SECTION] Queries

Color ParticleSystem::ColorOf(const Particle& p) const {
    // The quotient runs from 0 to just under 1, since Simulate removes a particle once its age
    // reaches its lifetime.
    return p.StartColor * ColorOverLifetime.Evaluate(p.Age / p.Lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // SizeOverLifetime holds the start and end factors: size 2 with factors 1 and 0 is 1 at half
    // its life.
    return p.Size * Math::Lerp(SizeOverLifetime.x, SizeOverLifetime.y, p.Age / p.Lifetime);
}

Vector2 ParticleSystem::AspectOf(const Particle& p) const {
    if (!Flutter) return {1, 1};
    // Turning over about its own diagonal-ish axis at a pace unlike the spin, so the square
    // never shows the same face in step with its turn; never quite edge-on, so it stays seen.
    const float turn = (p.Rotation * 1.7f + p.Age * 90) * Math::Deg2Rad;
    // The width swings between 0.2 and 1 while the height stays 1.
    return {0.2f + 0.8f * std::abs(std::cos(turn)), 1};
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    return SimulationSpace == ParticleSpace::Local ? GetTransform().TransformPoint(p.Position)
                                                   : p.Position;
}

Bounds ParticleSystem::GetWorldBounds() const {
    if (_particles.empty()) {
        const Vector3 c = GetTransform().GetPosition();
        return {c, c};
    }
    Bounds b = Bounds::Empty();
    for (const Particle& p : _particles) {
        const Vector3 w = WorldPositionOf(p);
        // Half the current size is added on every side in world units; the object's scale doesn't
        // affect it.
        const float r = SizeOf(p) * 0.5f;
        b.Encapsulate(w - Vector3(r));
        b.Encapsulate(w + Vector3(r));
    }
    return b;
}

// [SECTION] Lifecycle

void ParticleSystem::OnEnable() {
    RenderWorld::Of(GetScene()).Particles.Add(this);
    // Room for the most it will hold, once: emitting then never allocates in a frame.
    if (_particles.capacity() < std::size_t(std::max(MaxParticles, 0)))
        _particles.reserve(std::size_t(std::max(MaxParticles, 0)));
    if (PlayOnAwake) {
        // Stopping first matters: Play would only resume a paused system and would ignore one
        // already playing.
        Stop(true);
        Play();
    }
}

void ParticleSystem::OnDisable() {
    RenderWorld::Of(GetScene()).Particles.Remove(this);
    Stop(true);
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("StartColors", &ParticleSystem::StartColors)
        .Field("StartRotation", &ParticleSystem::StartRotation)
        .Field("RotationSpeed", &ParticleSystem::RotationSpeed)
        .Field("Flutter", &ParticleSystem::Flutter)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("Drag", &ParticleSystem::Drag)
        .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
        .Field("RateOverTime", &ParticleSystem::RateOverTime)
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("Shape", &ParticleSystem::Shape)
        .Field("Radius", &ParticleSystem::Radius)
        .Field("Angle", &ParticleSystem::Angle)
        .Field("BoxSize", &ParticleSystem::BoxSize)
        .Field("ColorOverLifetime", &ParticleSystem::ColorOverLifetime)
        .Field("SizeOverLifetime", &ParticleSystem::SizeOverLifetime)
        .Field("Blend", &ParticleSystem::Blend)
        .Field("Sprite", &ParticleSystem::Sprite)
        .Field("Texture", &ParticleSystem::Texture)
        .Field("SortOrder", &ParticleSystem::SortOrder);
}

}  // namespace Engine
