// The sandbox's behaviours: the runner that moves along the track and collects gems, the
// camera that follows it, the spinning of gems and discs, the runner's body going through its
// animations and shapes with the barbell on its hands, and ragdolls dropped by the track.
#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace Sandbox {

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

/// On the runner's model: plays each of its animations in turn and swells and shrinks its
/// body between thin and muscular, shaped as the game shapes it for a share of the carry limit.
class SandboxShowcase : public Engine::Component {
public:
    /// Seconds each animation plays.
    float StepSeconds = 2.5f;
    /// Seconds of one swing from thin to muscular and back.
    float ShapePeriod = 9;

    void Start() override;
    void Update() override;
    /// Share of the carry limit the body shows now (0 thin, 1 muscular).
    float GetShare() const { return _share; }
    const char* GetStepName() const;

    /// Scales the model and sets its blend shapes for a share of the carry limit.
    static void ApplyShape(Engine::Transform& model, Engine::SkinnedMeshRenderer& body,
                           float share);

private:
    void Enter(int step);
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::SkinnedMeshRenderer> _body;
    int _step = -1;
    float _stepTime = 0;
    float _share = 0;
    bool _attacked = false;
};

/// Keeps its object on a bone (the hand-prop bone), turned the way the bar lies.
class SandboxPropFollow : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> Target;
    void LateUpdate() override;
};

/// Drops a body skin by the track ahead of the runner every few seconds, as a ragdoll, and
/// clears the old ones away.
class SandboxRagdollDropper : public Engine::Component {
public:
    std::vector<Engine::TemplateRef> Skins;
    Engine::Ref<Engine::Transform> Runner;
    float Interval = 3;
    float Lifetime = 9;
    /// Ragdolls dropped since the start.
    int Dropped = 0;

    void Update() override;

private:
    struct Drop {
        Engine::Ref<Engine::GameObject> Body;
        float Side;  // -1 left of the track, +1 right
        float Age;
        bool Released;
    };
    void Release(Engine::GameObject& body, float side);
    std::vector<Drop> _drops;
    float _wait = 1;
};

}  // namespace Sandbox
