/*
 * Keeps the one clock that all callers share. BeginFrame advances it once per frame;
 * BeginFixedStep then switches DeltaTime and TimeSinceStart to fixed-step values until
 * EndFixedSteps, while FrameTime and FrameDelta keep giving the frame's own.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
struct TimeState {
    double Now = 0;       // game time at the start of the frame
    double FixedNow = 0;  // game time of the current fixed step
    double Delta = 0;     // kept in double so summed game time stays exact
    float Unscaled = 0;
    double UnscaledCapped = 0;
    double UnscaledNow = 0;
    float Scale = 1;
    std::uint64_t Frame = 0;
    bool InFixed = false;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::DeltaTime() {
    return S().InFixed ? kFixedDeltaTime : S().Delta;
}
float Time::UnscaledDeltaTime() {
    return S().Unscaled;
}
double Time::TimeSinceStart() {
    return S().InFixed ? S().FixedNow : S().Now;
}
std::uint64_t Time::FrameCount() {
    return S().Frame;
}
bool Time::InFixedStep() {
    return S().InFixed;
}
float Time::FixedStepFraction() {
    // With steps of 0.02 s, a frame at 1.05 and a last step at 1.04 give 0.5.
    const double f = (S().Now - S().FixedNow) / kFixedDeltaTime;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}
double Time::FrameTime() {
    return S().Now;
}
double Time::FrameDelta() {
    return S().Delta;
}

float Time::GetTimeScale() {
    return S().Scale;
}
bool Time::SetTimeScale(float scale) {
    // Zero is accepted: game time then stands still while the frame count and unscaled time go on.
    // A new scale counts from the next BeginFrame.
    if (!std::isfinite(scale) || scale < 0) return false;
    S().Scale = scale;
    return true;
}
double Time::UnscaledTimeSinceStart() {
    return S().UnscaledNow;
}
float Time::UnscaledCappedDeltaTime() {
    return static_cast<float>(S().UnscaledCapped);
}

void Time::Reset() {
    S() = TimeState{};
}

void Time::BeginFrame(double realDelta) {
    auto& s = S();
    s.Unscaled = static_cast<float>(std::max(0.0, realDelta));
    // The cap comes before the scale: with a cap of 1/3 s and a scale of 0.5, a 1 s hitch advances
    // game time by 1/6 s.
    s.UnscaledCapped = std::min(std::max(0.0, realDelta), static_cast<double>(kMaxDeltaTime));
    s.UnscaledNow += s.UnscaledCapped;
    // A scale of exactly 1 keeps game time bit-identical to real time.
    s.Delta = s.Scale == 1 ? s.UnscaledCapped : s.UnscaledCapped * s.Scale;
    s.Now += s.Delta;
    ++s.Frame;
}

void Time::BeginFixedStep(double fixedTime) {
    S().InFixed = true;
    S().FixedNow = fixedTime;
}

void Time::EndFixedSteps() {
    // FixedNow stays at the last step, which FixedStepFraction measures from.
    S().InFixed = false;
}

}  // namespace Engine
