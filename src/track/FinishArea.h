// FinishArea: the finish line. The background turns normal, then GameWin is announced with
// the finish point, where the runner walks to end the level.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

class FinishArea : public Engine::Component {
public:
    /// Where the runner walks to (on the podium). Required: without it the asset check reports an
    /// error and the runner stops at the area itself.
    Engine::Ref<Engine::Transform> FinishPointTrans;

    void OnTriggerEnter(Engine::Collider& other) override;

    static void Reflect(Engine::TypeBuilder<FinishArea>& t) {
        t.Field("FinishPointTrans", &FinishArea::FinishPointTrans);
    }

private:
    bool _warned = false;
};

}  // namespace Brawnlane
