// DashStartArea: the gate of a dash. The runner dashes, the wind streaks blow, and either the
// finish steps' bonus counter starts (IsFinishArea) or the attack background and the combo
// counter of a crowd section on the way; level id 1 shows the matching guide.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace Brawnlane {

class DashStartArea : public Engine::Component {
public:
    /// Wind streaks played when the dash starts; optional.
    Engine::Ref<Engine::ParticleSystem> WindParticle;
    /// The dash into the finish steps rather than through a crowd on the way.
    bool IsFinishArea = false;

    void OnTriggerEnter(Engine::Collider& other) override;

    static void Reflect(Engine::TypeBuilder<DashStartArea>& t) {
        t.Field("WindParticle", &DashStartArea::WindParticle)
            .Field("IsFinishArea", &DashStartArea::IsFinishArea);
    }
};

}  // namespace Brawnlane
