// SingleBridgeArea: a plank whose first touch puts the runner into balancing; leaving it
// returns a still-balancing runner to its run.
#pragma once

#include "src/track/BaseArea.h"

namespace Brawnlane {

class SingleBridgeArea : public BaseArea {
public:
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    static void Reflect(Engine::TypeBuilder<SingleBridgeArea>& t) {
        t.Field("AreaType", &SingleBridgeArea::AreaType);
    }
};

}  // namespace Brawnlane
