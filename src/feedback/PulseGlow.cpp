/*
 * Drives a material's emission from a looping clock that Awake offsets by the phase and Update
 * advances.
 */
#include "src/feedback/PulseGlow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Brawnlane {

using namespace Engine;

void PulseGlow::Reflect(TypeBuilder<PulseGlow>& t) {
    t.Field("Dim", &PulseGlow::Dim)
        .Field("Bright", &PulseGlow::Bright)
        .Field("Period", &PulseGlow::Period)
        .Field("Phase", &PulseGlow::Phase);
}

void PulseGlow::Awake() {
    _renderer = GetComponent<MeshRenderer>();
    // Only the fraction of the phase counts: Phase 1.25 with Period 2 starts at 0.25 * 2 = 0.5 s.
    // Negative phases start at 0.
    _time = Period > 0 ? std::fmod(std::max(0.0f, Phase), 1.0f) * Period : 0;
}

void PulseGlow::Update() {
    MeshRenderer* renderer = _renderer.Get();
    if (!renderer) return;
    float k = 0;
    if (Period > 0) {
        _time = std::fmod(_time + Time::DeltaTime(), Period);
        // The cosine form starts dim: 0 at time 0, 0.5 after a quarter of the period, 1 at the
        // half.
        k = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * _time / Period);
    }
    renderer->GetMaterial().Emission = Math::Lerp(Dim, Bright, k);
}

}  // namespace Brawnlane
