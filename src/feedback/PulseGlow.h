// PulseGlow: makes a mesh glow and fade in a loop by moving its material's emission between
// two colours, for lit markings such as the stripes of a magnet floor. Several glows with
// stepped phases make a running wave.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace Brawnlane {

class PulseGlow : public Engine::Component {
public:
    Engine::Color Dim = Engine::Color::Black();
    Engine::Color Bright = Engine::Color::White();
    /// Seconds of one glow; not positive: stays dim.
    float Period = 1;
    /// Where in its glow it starts, as a share of the period (0..1).
    float Phase = 0;

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<PulseGlow>& t);

private:
    Engine::Ref<Engine::MeshRenderer> _renderer;
    float _time = 0;
};

}  // namespace Brawnlane
