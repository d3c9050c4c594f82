/*
 * Turns a camera's transform and settings into view and projection matrices, converts points
 * between world, viewport and screen, and lists a scene's cameras in drawing order. The lists come
 * from the RenderWorld, which OnEnable and OnDisable keep up to date, so a disabled camera is not
 * found. The target's pixel size sets the aspect ratio, and through it both the projection and the
 * way back from screen to world.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace Engine {

std::vector<Camera*> Camera::GetCameras(Scene& scene) {
    std::vector<Camera*> cams;
    GetCameras(scene, cams);
    return cams;
}

void Camera::GetCameras(Scene& scene, std::vector<Camera*>& cams) {
    const auto& items = RenderWorld::Of(scene).Cameras.Items();
    // Sorting works on this copy, so the RenderWorld's own list keeps its order.
    cams.assign(items.begin(), items.end());
    // The order is total (instance ids are unique): sort gives the one result, without the
    // buffer stable_sort takes.
    std::sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->TargetTexture != nullptr, tb = b->TargetTexture != nullptr;
        if (ta != tb) return ta;
        if (a->Depth != b->Depth) return a->Depth < b->Depth;
        return a->GetInstanceId() < b->GetInstanceId();
    });
}

std::vector<Camera*> Camera::GetAllCameras() {
    Scene* scene = Scene::Active();
    return scene ? GetCameras(*scene) : std::vector<Camera*>{};
}

Camera* Camera::GetMain() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    Camera* fallback = nullptr;
    for (Camera* c : GetCameras(*scene)) {
        if (c->CompareTag("MainCamera")) return c;
        // The list is already in drawing order, so the first camera without a target texture is
        // the screen camera of lowest depth.
        if (!fallback && !c->TargetTexture) fallback = c;
    }
    return fallback;
}

int Camera::GetPixelWidth() const {
    return TargetTexture ? TargetTexture->GetWidth() : Screen::GetWidth();
}
int Camera::GetPixelHeight() const {
    return TargetTexture ? TargetTexture->GetHeight() : Screen::GetHeight();
}
float Camera::GetAspect() const {
    // A target of height 0 counts as one pixel high, which keeps the division finite.
    return float(GetPixelWidth()) / float(std::max(1, GetPixelHeight()));
}

Matrix4 Camera::GetViewMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out on purpose of the matrix: only position and rotation place
    // the camera, so scaling its object does not stretch the view.
    const Matrix4 world =
        glm::translate(Matrix4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::inverse(world);
}

Matrix4 Camera::GetProjectionMatrix() const {
    const float nearPlane = std::max(1e-4f, NearClipPlane);
    // The far plane must stay beyond the near one, because the projection divides by their
    // difference.
    const float farPlane = std::max(nearPlane * 1.001f, FarClipPlane);
    const float fov = std::clamp(FieldOfView, 1.0f, 179.0f);
    // Left-handed to match +z as forward, with depth running from -1 to 1 as OpenGL clip space has
    // it.
    return glm::perspectiveLH_NO(fov * Math::Deg2Rad, GetAspect(), nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = GetViewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = GetProjectionMatrix() * view;
    // A point in the camera's own plane has w 0, so a tiny value stands in for it. Points behind
    // the camera keep their negative w and come out mirrored in x and y; callers must check that z
    // is positive.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * GetPixelWidth(), v.y * GetPixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float ndcX = screen.x / GetPixelWidth() * 2 - 1;
    const float ndcY = screen.y / GetPixelHeight() * 2 - 1;
    const float tanHalf = std::tan(std::clamp(FieldOfView, 1.0f, 179.0f) * Math::Deg2Rad / 2);
    // Undoes the projection by hand: at distance z the view reaches z * tanHalf above its axis.
    // With a 90 degree field of view and z 10, the top edge lies 10 units up.
    const Vector3 view{ndcX * screen.z * tanHalf * GetAspect(), ndcY * screen.z * tanHalf,
                       screen.z};
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * view;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 origin = GetTransform().GetPosition();
    const Vector3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    const Vector3 dir = glm::normalize(far - origin);
    const float alongForward = glm::dot(dir, GetTransform().GetForward());
    // NearClipPlane is measured along forward, so a slanted ray has to travel farther to reach it:
    // 60 degrees off the axis the cosine is 0.5 and the distance doubles.
    return {origin + dir * (NearClipPlane / std::max(alongForward, 1e-6f)), dir};
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    return ScreenPointToRay({viewport.x * GetPixelWidth(), viewport.y * GetPixelHeight()});
}

float Camera::GetCullDistance(int layer) const {
    if (layer < 0 || layer >= 32) return FarClipPlane;
    const float d = LayerCullDistances[static_cast<std::size_t>(layer)];
    return d > 0 ? std::min(d, FarClipPlane) : FarClipPlane;
}

void Camera::OnEnable() {
    RenderWorld::Of(GetScene()).Cameras.Add(this);
}

void Camera::OnDisable() {
    RenderWorld::Of(GetScene()).Cameras.Remove(this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClipPlane", &Camera::NearClipPlane)
        .Field("FarClipPlane", &Camera::FarClipPlane)
        .Field("BackgroundColor", &Camera::BackgroundColor)
        .Field("ClearFlags", &Camera::ClearFlags)
        .Field("CullingMask", &Camera::CullingMask)
        .Field("Depth", &Camera::Depth)
        .Field("LayerCullDistances", &Camera::LayerCullDistances)
        .Field("TargetTexture", &Camera::TargetTexture);
}

}  // namespace Engine
