// CameraManager: the component on the game's camera. For now it holds what the camera follows
// and the view it keeps to it, and jumps to that view on request; following, background looks
// and shake come with the camera's own work.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Brawnlane {

class CameraManager : public Engine::Component {
public:
    /// The camera's view of its target.
    struct CameraViewInfo {
        /// Offset from the target, scene units.
        Engine::Vector3 position{0, 0, 0};
        /// World Euler angles, degrees.
        Engine::Vector3 rotate{0, 0, 0};

        static void Reflect(Engine::TypeBuilder<CameraViewInfo>& t) {
            t.Field("position", &CameraViewInfo::position).Field("rotate", &CameraViewInfo::rotate);
        }
    };

    /// Follow rate per second.
    float Damping = 3;
    /// What the camera follows; none: it stands still. Set and cleared by the game flow.
    Engine::Ref<Engine::Transform> TargetTrans;
    /// Set in the scene.
    CameraViewInfo PlayerViewInfo;
    /// The camera on the same object, found at creation.
    Engine::Ref<Engine::Camera> MainCamera;

    /// The camera manager of the game scene; null before its creation and after its end.
    static CameraManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// Jumps to the view of the target at once: its position plus the offset, the view's
    /// angles. Nothing without a target.
    void ImmediateLookAt();

    static void Reflect(Engine::TypeBuilder<CameraManager>& t);
};

}  // namespace Brawnlane
