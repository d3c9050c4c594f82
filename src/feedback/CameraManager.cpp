/*
 * Keeps the game camera on its target and gives the scene its background look. A physics step with
 * a target eases the camera towards it and adds a random offset while shake time is left; that
 * time and its strength are static, so they belong to no single instance. The looks draw on one
 * stored set of colours, taken from the game configuration at Start unless a level has already
 * supplied its own. Awake must run first, because it caches the transform and camera the other
 * methods work on.
 */
#include "src/feedback/CameraManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "src/core/SceneInstance.h"
#include "src/data/ComfortSettings.h"
#include "src/data/DataManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {
// Shake time left below this is float residue of the step subtractions, not time to shake.
constexpr float kShakeResidue = 1e-4f;
}  // namespace

void CameraManager::Reflect(TypeBuilder<CameraManager>& t) {
    t.Field("Damping", &CameraManager::Damping)
        .Field("PlayerViewInfo", &CameraManager::PlayerViewInfo);
}

CameraManager* CameraManager::Instance() {
    return SceneInstance<CameraManager>::Get();
}

void CameraManager::Awake() {
    SceneInstance<CameraManager>::Set(this);
    _transform = &GetTransform();
    MainCamera = GetComponent<Camera>();
    // Relies on MainCamera being looked up just before; without a camera the call returns and
    // changes nothing.
    ChangeBGClippingFar(kSceneryDistance);
}

void CameraManager::Start() {
    const DataManager* data = DataManager::Instance();
    // A level loaded before the first frame has set its own colours already.
    if (data && data->GameDataCfg && !_hasLevelColors)
        _bgColorStruct = data->GameDataCfg->bgColorStruct;
}

void CameraManager::OnDestroy() {
    SceneInstance<CameraManager>::Clear(this);
}

void CameraManager::FixedUpdate() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    const float dt = Time::FixedDeltaTime();
    // Share of the sideways and vertical gap closed in this step: Damping 3 with a step of 0.02 s
    // gives 0.06, so a gap of 1 unit shrinks to 0.94. The upper clamp keeps a high rate or a long
    // step from overshooting the target.
    const float k = std::clamp(Damping * dt, 0.0f, 1.0f);
    const Vector3 t = target->GetPosition();
    const Vector3& o = PlayerViewInfo.position;
    const Vector3 c = _transform->GetPosition();
    // x and y ease from the camera's present place, which still holds the last shake offset, so
    // that offset fades through the damping. z is computed afresh from the target and keeps no
    // trace of it.
    _transform->SetPosition({c.x + (t.x + o.x - c.x) * k, c.y + (t.y + o.y - c.y) * k, t.z + o.z});
    if (seconds > 0) {
        seconds -= dt;
        // The step in which the time runs out still gets its offset below; the next one skips the
        // block.
        if (seconds < kShakeResidue) seconds = 0;
        _transform->SetLocalPosition(_transform->GetPosition() +
                                     quake * Random::InsideUnitSphere());
    }
    _transform->SetEulerAngles(PlayerViewInfo.rotate);
}

// Bypasses the damping of FixedUpdate for a target that was just placed, such as a new runner;
// otherwise the camera would glide over from its old place.
void CameraManager::ImmediateLookAt() {
    const Transform* target = TargetTrans.Get();
    if (!target) return;
    _transform->SetPositionAndRotation(target->GetPosition() + PlayerViewInfo.position,
                                       Math::Euler(PlayerViewInfo.rotate));
}

void CameraManager::ShakeFor(float a, float b) {
    // Reduced motion: a shake moves the camera by nothing.
    if (ComfortSettings::IsReducedMotion()) {
        seconds = 0;
        quake = 0;
        return;
    }
    seconds = a;
    quake = b;
}

void CameraManager::ChangeBGClippingFar(int farValue) {
    Camera* camera = MainCamera.Get();
    if (!camera) return;
    // Edits a copy and writes it back whole. The fill must come before the scenery entry, or it
    // would overwrite it.
    std::array<float, 32> distances = camera->LayerCullDistances;
    distances.fill(kNearLayerDistance);
    distances[kSceneryLayer] = float(farValue);
    camera->LayerCullDistances = distances;
}

void CameraManager::UseLevelColors(const BgColorStruct& colors) {
    _bgColorStruct = colors;
    _hasLevelColors = true;
    _cameraBgState = CameraBGState::Normal;
    // A colour change still running from the previous look would go on writing over the colours
    // set below.
    _bgTween.Kill();
    _fogTween.Kill();
    Camera* camera = MainCamera.Get();
    if (!camera) return;
    // The last look may have hidden the scenery, so the layer returns together with its drawing
    // distance.
    camera->CullingMask.Add(kSceneryLayer);
    ChangeBGClippingFar(kSceneryDistance);
    camera->BackgroundColor = colors.NormalColor;
    if (RenderSettings* fog = RenderSettings::GetActive(GetScene()))
        fog->FogColor = colors.NormalColor;
}

// The colour is chosen before anything changes, so a value that throws leaves the look, the
// culling mask and running tweens as they were.
void CameraManager::ChangeCameraBGState(CameraBGState cameraBgState) {
    Color color;
    switch (cameraBgState) {
        case CameraBGState::Normal:
            color = _bgColorStruct.NormalColor;
            break;
        case CameraBGState::Attack:
            color = _bgColorStruct.AttackColor;
            break;
        case CameraBGState::Diamond:
            color = _bgColorStruct.DiamondColor;
            break;
        default:
            throw std::out_of_range("cameraBgState: " + std::to_string(int(cameraBgState)) +
                                    " is not a background state");
    }
    // Recorded even without a camera, so GetCameraBGState still reports the last request.
    _cameraBgState = cameraBgState;
    Camera* camera = MainCamera.Get();
    if (!camera) return;
    const bool scenery = cameraBgState == CameraBGState::Normal;
    if (scenery)
        camera->CullingMask.Add(kSceneryLayer);
    else
        camera->CullingMask.Remove(kSceneryLayer);
    ChangeBGClippingFar(scenery ? kSceneryDistance : 0);

    // The latest look wins: a change still running would otherwise pull the colour back.
    _bgTween.Kill();
    _fogTween.Kill();
    _bgTween = Tweens::To<Color>(
        *camera, [camera] { return camera->BackgroundColor; },
        [camera](const Color& c) { camera->BackgroundColor = c; }, color, kColorSeconds);
    // The fog runs into the backdrop: it changes with it, or a band of the old colour would
    // cross the new sky at the horizon.
    if (RenderSettings* fog = RenderSettings::GetActive(GetScene()))
        _fogTween = Tweens::To<Color>(
            *fog, [fog] { return fog->FogColor; }, [fog](const Color& c) { fog->FogColor = c; },
            color, kColorSeconds);
}

}  // namespace Brawnlane
