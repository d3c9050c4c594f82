// The sandbox's behaviours: the runner that moves along the track and collects gems, the
// camera that follows it, and the spinning of gems and discs.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace Brawnlane {

/// Turns its object about the up axis.
class SandboxSpinner : public Engine::Component {
public:
    /// Degrees per second.
    float Speed = 90;
    void Update() override;
};

/// Runs along +z, steered by the drag (or weaving by itself), loops back at the end of the
/// track, and collects the gems it passes.
class SandboxRunner : public Engine::Component {
public:
    float Speed = 9;
    float TrackLength = 200;
    float HalfWidth = 2.4f;
    std::vector<Engine::Ref<Engine::GameObject>> Gems;
    Engine::Ref<Engine::ParticleSystem> Burst;
    Engine::Ref<Engine::AudioSource> PickupSound;
    std::vector<Engine::Ref<Engine::TrailRenderer>> Trails;
    /// Gems collected since the start.
    int Collected = 0;

    void Update() override;

private:
    float _x = 0;
    float _idle = 10;
};

/// Keeps its object at an offset from the target, easing sideways and up, locked along z.
class SandboxFollowCamera : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> Target;
    Engine::Vector3 Offset{0, 6.5f, -7.5f};
    /// Share of the gap closed per second.
    float Damping = 4;
    void LateUpdate() override;
};

}  // namespace Brawnlane
