// Draw interpolation: what moves once per fixed step is drawn between its last two step poses,
// so every frame shows motion, while code keeps reading the simulated pose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/InterpolatedTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StepInterpolation.h"

using namespace Engine;

namespace {

/// Moves its object 0.12 forward per fixed step (6 units per second), through its body when
/// it has one.
class StepMover : public Component {
public:
    void FixedUpdate() override {
        if (Rigidbody* body = GetComponent<Rigidbody>())
            body->MovePosition(body->GetPosition() + Vector3(0, 0, 0.12f));
        else
            GetTransform().SetPosition(GetTransform().GetPosition() + Vector3(0, 0, 0.12f));
    }
};

struct Drawn {
    std::vector<float> Z;      // per frame, as drawn
    std::vector<float> Steps;  // per frame, as simulated
};

// Reads the same transform twice per frame: blended between BeginDraw and EndDraw, simulated again
// afterwards. EndDraw has to come before the next Tick, because a StepMover without a body adds to
// the position it finds and would step on from a drawn pose.
Drawn RunDrawn(Scene& scene, Transform& t, int frames, double frame) {
    Drawn d;
    StepInterpolation& interp = StepInterpolation::Of(scene);
    for (int i = 0; i < frames; ++i) {
        scene.Tick(frame);
        interp.BeginDraw(Time::FixedStepFraction());
        d.Z.push_back(t.GetPosition().z);
        interp.EndDraw();
        d.Steps.push_back(t.GetPosition().z);
    }
    return d;
}

}  // namespace

TEST(StepInterpolation, BodiesAndPlainTransformsAreDrawnMovingEveryFrame) {
    for (const bool withBody : {true, false}) {
        // Time is static and outlives the scene, so the second pass would otherwise start with the
        // first pass's leftover step fraction.
        Time::Reset();
        Scene scene;
        GameObject& go = scene.CreateGameObject("Mover");
        if (withBody) {
            auto& body = go.AddComponent<Rigidbody>();
            body.SetIsKinematic(true);
            body.SetInterpolate(true);
        } else {
            go.AddComponent<InterpolatedTransform>();
        }
        go.AddComponent<StepMover>();
        const Drawn d = RunDrawn(scene, go.GetTransform(), 40, 1.0 / 60);
        int stillSteps = 0;
        // The first frames are left out, as the blend needs two step poses behind it. After that a
        // frame covers 1/60 s of a 0.02 s step, 0.833 of 0.12, which is the 0.1 expected.
        for (std::size_t i = 10; i < d.Z.size(); ++i) {
            EXPECT_NEAR(d.Z[i] - d.Z[i - 1], 0.1f, 1e-3)
                << "frame " << i << (withBody ? " body" : "");
            // Exact comparison works because a frame without a step leaves the position untouched.
            // The 30 frames compared span 0.5 s, or 25 steps, so about 5 stand still; asking for 4
            // leaves room for where the steps fall.
            stillSteps += d.Steps[i] == d.Steps[i - 1] ? 1 : 0;
        }
        EXPECT_GE(stillSteps, 4) << "the simulation itself has frames without a step";
        // Code reads the simulated pose: whole steps of 0.12.
        const float steps = d.Steps.back() / 0.12f;
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
    }
}

TEST(StepInterpolation, RotationsWrittenBetweenStepsKeepTheBlendAndAreDrawnTurning) {
    Time::Reset();
    Scene scene;
    GameObject& go = scene.CreateGameObject("Mover");
    go.AddComponent<InterpolatedTransform>();
    go.AddComponent<StepMover>();
    StepInterpolation& interp = StepInterpolation::Of(scene);
    float last = 0;
    float lastRoll = 0;
    for (int i = 0; i < 30; ++i) {
        scene.Tick(1.0 / 60);
        // Written after Tick, so it falls between steps, one degree per frame. A 0.02 s step lasts
        // 1.2 frames, hence the lag allowed below.
        go.GetTransform().SetRotation(Math::Euler(0, 0, float(i)));  // a frame update's turn
        interp.BeginDraw(Time::FixedStepFraction());
        const float z = go.GetTransform().GetPosition().z;
        const float roll = go.GetTransform().GetEulerAngles().z;
        interp.EndDraw();
        if (i > 5) {
            EXPECT_NEAR(z - last, 0.1f, 1e-3) << "frame " << i;
            // Drawn turning every frame, at most a step (1.2 degrees here) behind the writes.
            EXPECT_NEAR(roll, float(i), 1.21f) << "frame " << i;
            EXPECT_GT(roll, lastRoll) << "frame " << i;
        }
        last = z;
        lastRoll = roll;
        EXPECT_NEAR(go.GetTransform().GetEulerAngles().z, float(i), 1e-3);
    }
}

TEST(StepInterpolation, APlacementIsDrawnAtOnceNotBlended) {
    Time::Reset();
    Scene scene;
    GameObject& go = scene.CreateGameObject("Mover");
    go.AddComponent<InterpolatedTransform>();
    go.AddComponent<StepMover>();
    StepInterpolation& interp = StepInterpolation::Of(scene);
    scene.RunFrames(10, 1.0 / 60);
    // The mover has only reached a z of about 1, so blending this jump would show x somewhere
    // between 0 and 5.
    go.GetTransform().SetPosition({5, 0, 40});
    for (int i = 0; i < 6; ++i) {
        scene.Tick(1.0 / 60);
        interp.BeginDraw(Time::FixedStepFraction());
        const Vector3 drawn = go.GetTransform().GetPosition();
        interp.EndDraw();
        // Waits until a step has run since the placement: counted from the reset, the first frame
        // ends at 0.183 s, below the 0.187 s bound, and the second, at 0.2 s, is checked.
        if (Time::FrameTime() > 10 * 1.0 / 60 + 0.02) {
            EXPECT_NEAR(drawn.x, 5, 1e-4) << "frame " << i;
            EXPECT_NEAR(drawn.z, go.GetTransform().GetPosition().z, 0.121f);
        }
    }
}
