// ColouredEf: a confetti cannon of the finish. It fires its particle effect when the level
// ends (GameEndPoint) and pauses it when switched off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace Brawnlane {

class ColouredEf : public Engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameEndPoint();

    Engine::Ref<Engine::ParticleSystem> _colouredParticle;
    bool _listening = false;
};

}  // namespace Brawnlane
