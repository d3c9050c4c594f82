// Particle systems and trails simulate with game time, without a window: emission by rate and
// bursts, the play/stop/pause controls, the end of a one-shot system, spaces and gravity,
// palettes and spin; a trail's points and their lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace Engine;

namespace {

// Each test builds effects in a bare scene, moves time on by hand and compares particle counts,
// states and positions with figures worked out from rate, duration and lifetime. The fixture hands
// out systems that emit nothing by themselves, so a test switches on just the source it measures.
// Time comes either from scene frames of 0.02 s or from a direct Simulate call on one system. The
// trail test keeps a scene of its own and moves its object before each tick.
class Particles : public ::testing::Test {
protected:
    ParticleSystem& Add() {
        GameObject& go = scene.CreateGameObject("Fx");
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.RateOverTime = 0;
        // Ten seconds outlasts the longest run in these tests (101 frames, 2.02 s), so no particle
        // dies unless a test shortens this.
        ps.StartLifetime = {10, 10};
        ps.Shape = ParticleShape::Point;
        return ps;
    }
    /// Frames of 1/50 s, one fixed step each.
    void Run(int frames) { scene.RunFrames(frames, 0.02); }
    Scene scene;
};

}  // namespace

TEST_F(Particles, BurstsFireOncePerCycleAndRateEmitsEvenly) {
    ParticleSystem& ps = Add();
    ps.Duration = 1;
    ps.Bursts = {{0, 5}, {0.5f, 3}};
    Run(1);  // the first frame starts it; the burst at 0 fires at once
    EXPECT_EQ(ps.GetParticleCount(), 5);
    // 26 frames cover 0.52 s, just past the burst at 0.5: 5 + 3 = 8. Another 25 reach 1.02 s,
    // where the looped burst at 0 adds 5 more.
    Run(25);
    EXPECT_EQ(ps.GetParticleCount(), 8);
    Run(25);  // into the second cycle
    EXPECT_EQ(ps.GetParticleCount(), 13);

    ParticleSystem& rate = Add();
    rate.RateOverTime = 30;
    // At 30 per second a frame is worth 0.6 of a particle, so the fraction has to carry over
    // between frames; rounding each frame down would emit nothing in the whole second.
    Run(50);
    EXPECT_NEAR(rate.GetParticleCount(), 30, 1);
}

TEST_F(Particles, OneShotSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = Add();
    ps.Looping = false;
    ps.Duration = 0.2f;
    ps.Bursts = {{0, 4}};
    ps.StartLifetime = {0.5f, 0.5f};
    Run(2);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsEmitting()) << "until 0.2 s";
    // 12 frames are 0.24 s: past the duration, so emission is over, but the particles live 0.5 s
    // and keep the system playing.
    Run(10);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(ps.GetParticleCount(), 4);
    // 32 frames are 0.64 s, beyond the 0.5 s life of a burst fired at the start.
    Run(20);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(Particles, StopLetsParticlesLiveOutPauseFreezesAndPlayResumes) {
    ParticleSystem& ps = Add();
    ps.RateOverTime = 50;
    // Particles must move, or the comparison of positions across the pause would prove nothing.
    ps.StartSpeed = {1, 1};
    Run(10);
    const int count = ps.GetParticleCount();
    ASSERT_GT(count, 0);

    ps.Pause();
    EXPECT_TRUE(ps.IsPaused());
    EXPECT_FALSE(ps.IsPlaying());
    // A copy, not a reference, so that it keeps the old value while frames run.
    const Vector3 before = ps.GetParticles().front().Position;
    Run(10);
    EXPECT_EQ(ps.GetParticleCount(), count);
    EXPECT_EQ(ps.GetParticles().front().Position, before);

    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    Run(10);
    EXPECT_GT(ps.GetParticleCount(), count);

    ps.Stop();
    const int stopped = ps.GetParticleCount();
    Run(10);
    EXPECT_FALSE(ps.IsPlaying());
    // The oldest particle has lived through well under a second of its ten, so alive and playing
    // differ here.
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_EQ(ps.GetParticleCount(), stopped) << "no new ones, the old ones still alive";

    ps.Stop(true);
    EXPECT_EQ(ps.GetParticleCount(), 0);
    // The cap is lowered once the list is empty, so the count of 3 can come only from Emit cutting
    // 10 down; Emit works on a stopped system too.
    ps.MaxParticles = 3;
    ps.Emit(10);
    EXPECT_EQ(ps.GetParticleCount(), 3);
}

TEST_F(Particles, ReactivatedEffectPlaysAgainFromTheStart) {
    ParticleSystem& ps = Add();
    ps.Looping = false;
    ps.Bursts = {{0, 6}};
    Run(3);
    ASSERT_EQ(ps.GetParticleCount(), 6);
    ps.GetGameObject().SetActive(false);
    // Read with no frame in between: deactivating clears the particles at once.
    EXPECT_EQ(ps.GetParticleCount(), 0);
    ps.GetGameObject().SetActive(true);
    Run(1);
    // Six, not twelve or zero: the old particles are gone and the burst at time 0 fires a second
    // time, although the system does not loop.
    EXPECT_EQ(ps.GetParticleCount(), 6);
}

TEST_F(Particles, WorldSpaceParticlesStayWhereTheyWereBornLocalOnesFollow) {
    ParticleSystem& world = Add();
    world.SimulationSpace = ParticleSpace::World;
    world.StartSpeed = {0, 0};
    ParticleSystem& local = Add();
    local.StartSpeed = {0, 0};
    // Both particles are born at the origin, before the objects move; emitting after the move
    // would hide the difference between the spaces.
    world.Emit(1);
    local.Emit(1);
    for (ParticleSystem* ps : {&world, &local})
        ps->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(world.WorldPositionOf(world.GetParticles()[0]), Vector3(0, 0, 0));
    EXPECT_EQ(local.WorldPositionOf(local.GetParticles()[0]), Vector3(5, 0, 0));

    world.GravityModifier = 1;
    // 50 frames make 1 s, so the speed reaches 9.81 and the fall is about 4.9; the limit of -4
    // leaves room for the error of stepwise integration.
    Run(50);
    const Particle& p = world.GetParticles()[0];
    EXPECT_NEAR(p.Velocity.y, -9.81f, 0.05f);
    EXPECT_LT(p.Position.y, -4);
}

TEST_F(Particles, ColourAndSizeFollowTheParticlesLife) {
    ParticleSystem& ps = Add();
    ps.StartLifetime = {1, 1};
    ps.StartSize = {2, 2};
    ps.SizeOverLifetime = {1, 0};
    ps.ColorOverLifetime.Keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}};
    ps.Emit(1);
    // Half of the 1 s life in one step: size 2 * 0.5 = 1, and the colour lies midway between
    // opaque red and clear blue, (0.5, 0, 0.5, 0.5).
    ps.Simulate(0.5f);
    const Particle& p = ps.GetParticles()[0];
    EXPECT_FLOAT_EQ(ps.SizeOf(p), 1);
    const Color c = ps.ColorOf(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(Trail, KeepsPointsAsItsObjectMovesAndDropsThemWithAge) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("Mover");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.Time = 0.5f;
    trail.MinVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        go.GetTransform().SetPosition({0.2f * float(i), 0, 0});
        scene.Tick(0.02);
    }
    // 0 .. 1.8 in steps of 0.2: a point kept every 0.6 (the first step past 0.5).
    ASSERT_EQ(trail.GetPoints().size(), 4u);
    EXPECT_NEAR(trail.GetPoints()[1].Position.x, 0.6f, 1e-5f);
    // The strip has to end at the object itself, so that the drawn trail does not lag behind by up
    // to MinVertexDistance.
    std::vector<TrailPoint> strip;
    trail.GetStrip(strip);
    EXPECT_EQ(strip.back().Position, go.GetTransform().GetPosition());

    trail.Emitting = false;
    // 30 frames are 0.6 s, longer than the 0.5 s a point lives, so even the newest one expires.
    scene.RunFrames(30, 0.02);
    EXPECT_TRUE(trail.GetPoints().empty());
}

TEST_F(Particles, APaletteColoursEachParticleAndEachSpinsItsOwnWay) {
    ParticleSystem& ps = Add();
    const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    ps.StartColors = palette;
    ps.StartColor = {1, 1, 1, 0.5f};
    ps.StartRotation = {0, 360};
    ps.RotationSpeed = {-600, 600};
    // With even picks, the chance that 60 particles miss one of three colours is below one in a
    // billion, so the check below is steady without a fixed seed.
    ps.Emit(60);
    int seen[3] = {};
    bool bothWays[2] = {};
    for (const Particle& p : ps.GetParticles()) {
        int match = -1;
        for (int i = 0; i < 3; ++i)
            if (p.StartColor == palette[std::size_t(i)] * ps.StartColor) match = i;
        ASSERT_GE(match, 0) << "every colour comes from the palette, tinted";
        ++seen[match];
        EXPECT_GE(p.Rotation, 0);
        EXPECT_LE(p.Rotation, 360);
        bothWays[p.AngularVelocity > 0 ? 1 : 0] = true;
    }
    // The product is zero as soon as one colour was never picked.
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0) << "and every palette colour is used";
    EXPECT_TRUE(bothWays[0] && bothWays[1]);

    const Particle before = ps.GetParticles()[0];
    ps.Simulate(0.25f);
    const Particle& after = ps.GetParticles()[0];
    // The angle is not wrapped at 360: a start of 350 turning at 600 degrees per second reads 500
    // after 0.25 s.
    EXPECT_NEAR(after.Rotation, before.Rotation + before.AngularVelocity * 0.25f, 1e-3f);

    // Without a palette and spin, particles keep StartColor and do not turn; Flutter narrows
    // the drawn width as a square turns over, never to nothing.
    ParticleSystem& plain = Add();
    plain.Emit(1);
    EXPECT_EQ(plain.GetParticles()[0].StartColor, plain.StartColor);
    EXPECT_EQ(plain.GetParticles()[0].AngularVelocity, 0);
    EXPECT_EQ(plain.AspectOf(plain.GetParticles()[0]), Vector2(1, 1));
    // Switched on after the particles were emitted: AspectOf works from the current setting, with
    // no new simulation step.
    ps.Flutter = true;
    float narrowest = 1;
    for (const Particle& p : ps.GetParticles())
        narrowest = std::min(narrowest, ps.AspectOf(p).x);
    EXPECT_LT(narrowest, 0.6f);
    EXPECT_GE(narrowest, 0.2f);
}
