// UILoopAnim: a looping back-and-forth animation of a UI element while it is shown: it moves
// by `Move` canvas units, scales to `Scale` times its size and fades to `Alpha` (of its
// graphic), over `Duration` seconds each way. The swipe hand and the loading pulse use it.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Brawnlane {

class UILoopAnim : public Engine::Component {
public:
    Engine::Vector2 Move{0, 0};
    float Scale = 1;
    /// Below 1: the graphic fades to this alpha and back.
    float Alpha = 1;
    float Duration = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Engine::TypeBuilder<UILoopAnim>& t);

private:
    Engine::Vector2 _home{0, 0};
    Engine::Vector3 _homeScale{1, 1, 1};
    float _homeAlpha = 1;
};

}  // namespace Brawnlane
