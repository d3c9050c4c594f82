// CameraManager: the component on the game's camera. It follows its target with a fixed offset
// and fixed angles, damped sideways and vertically but locked along the running direction, in
// the physics step so it keeps pace with the runner's body; it shakes on impacts; and it
// switches between three background looks (normal scenery, the dash, the finish) by tweening
// the background and fog colour and hiding the scenery layer.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "src/core/CommEnum.h"
#include "src/data/BgColorStruct.h"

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

    /// The camera on the same object, found at creation. The UI projects world points through
    /// it.
    Engine::Ref<Engine::Camera> MainCamera;
    /// Follow rate per second (sideways and vertically).
    float Damping = 3;
    /// What the camera follows; none: it stands still. Set and cleared by the game flow.
    Engine::Ref<Engine::Transform> TargetTrans;
    /// Set in the scene.
    CameraViewInfo PlayerViewInfo;

    /// Shake time left, seconds. Runs down only while there is a target.
    static inline float seconds = 0;
    /// Shake amplitude, scene units.
    static inline float quake = 0.2f;

    /// The layer of the background scenery.
    static constexpr int kSceneryLayer = 13;
    /// How far every other layer is drawn.
    static constexpr float kNearLayerDistance = 80;
    /// How far the scenery is drawn in the normal look.
    static constexpr int kSceneryDistance = 1000;
    /// Seconds a background colour change takes.
    static constexpr float kColorSeconds = 0.5f;

    /// The camera manager of the game scene; null before its creation and after its end.
    static CameraManager* Instance();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Jumps to the view of the target at once: its position plus the offset, the view's
    /// angles. Nothing without a target.
    void ImmediateLookAt();
    /// Shakes for `a` seconds by up to `b` scene units, replacing a running shake; with reduced
    /// motion it stops any shake instead.
    void ShakeFor(float a, float b);
    /// Switches the background look: the scenery layer shown or hidden at once, the background
    /// and fog colour tweened over 0.5 s. The latest call wins. Throws std::out_of_range for a
    /// value outside the enumeration.
    void ChangeCameraBGState(CameraBGState cameraBgState);
    /// The background colours of the level being loaded: the normal look's colour is set at
    /// once (sky and fog), the other looks use the new colours from their next switch.
    void UseLevelColors(const BgColorStruct& colors);
    /// The background look last asked for (Normal before any).
    CameraBGState GetCameraBGState() const { return _cameraBgState; }
    /// Every layer is drawn up to 80 units away, the scenery layer up to `farValue` (0: not
    /// limited beyond the far plane).
    void ChangeBGClippingFar(int farValue);

    static void Reflect(Engine::TypeBuilder<CameraManager>& t);

private:
    Engine::Transform* _transform = nullptr;
    BgColorStruct _bgColorStruct;
    bool _hasLevelColors = false;
    CameraBGState _cameraBgState = CameraBGState::Normal;
    Engine::Tween _bgTween;
    Engine::Tween _fogTween;
};

}  // namespace Brawnlane
