// Game time of the running scene. The frame loop advances it; everything else reads it.
// Inside a fixed step DeltaTime() is the fixed step, as components expect there.
// The time scale slows or stops game time: at 0 no fixed step runs and timers, waits in
// seconds, tweens, animators and game audio stand still, while unscaled time, input, UI events
// and the main-thread dispatcher go on (a full-screen video or a pause menu runs on those).
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    /// Seconds of game time of the current frame (capped), or the fixed step inside one.
    static float DeltaTime();
    /// The fixed physics step: 0.02 s.
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    /// Seconds of real time the current frame took, uncapped and unscaled.
    static float UnscaledDeltaTime();
    /// Game time at the start of the current frame (or of the current fixed step).
    static double TimeSinceStart();
    /// Number of frames begun since the scene started; the first frame is 1.
    static std::uint64_t FrameCount();
    /// True while fixed steps run.
    static bool InFixedStep();
    /// How far the frame's time has run past the last fixed step, in steps (0..1): the blend
    /// factor for drawing what moves in fixed steps.
    static float FixedStepFraction();
    /// Factor from real to game time, >= 0 (1 by default; 0 stops game time).
    static float GetTimeScale();
    /// Takes effect from the next frame; negative or non-finite values are refused (false).
    static bool SetTimeScale(float scale);
    /// Seconds of real time since the scene started, each frame's share capped like game time.
    static double UnscaledTimeSinceStart();
    /// The current frame's real delta, capped like game time but not scaled (unscaled tweens).
    static float UnscaledCappedDeltaTime();

    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    // The frame loop's side. Not for game code.
    static void Reset();
    static void BeginFrame(double realDelta);
    static void BeginFixedStep(double fixedTime);
    static void EndFixedSteps();
    static double FrameTime();
    /// The current frame's capped delta in double precision (the loop's accumulator).
    static double FrameDelta();
};

}  // namespace Engine
