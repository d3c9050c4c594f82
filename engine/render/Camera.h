// Camera: a perspective view of the scene from its object (looking along the object's forward
// axis, +z, with its up axis up). It clears to a background colour, draws the layers in its
// culling mask up to each layer's culling distance, and draws into the screen or into a
// render target texture. Cameras draw in the order of Depth (render targets first).
//
// Screen points are pixels with the origin at the bottom-left, y up, of the camera's target
// (the screen, or its render target); the z of a screen point is the distance in front of the
// camera along its forward axis, in scene units.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CameraClearFlags, {Engine::CameraClearFlags::SolidColor, "SolidColor"},
                  {Engine::CameraClearFlags::DepthOnly, "DepthOnly"},
                  {Engine::CameraClearFlags::Nothing, "Nothing"});

namespace Engine {

/// Per-layer distances are written as a list of up to 32 numbers (layer 0 first); missing
/// layers get 0.
template <std::size_t N>
struct FieldCodec<std::array<float, N>> {
    static std::string Kind() { return "list of up to " + std::to_string(N) + " numbers"; }
    static bool Read(const nlohmann::json& j, std::array<float, N>& out, ReadContext& ctx) {
        if (!j.is_array() || j.size() > N) {
            ctx.Error("expected a list of up to " + std::to_string(N) + " numbers, got " +
                      Detail::JsonKind(j));
            return false;
        }
        std::array<float, N> values{};
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            if (!FieldCodec<float>::Read(j[i], values[i], ctx)) return false;
            if (values[i] < 0) {
                ctx.Error("distances must not be negative");
                return false;
            }
        }
        out = values;
        return true;
    }
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees (used within 1..179).
    float FieldOfView = 60;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    /// The layers this camera draws.
    LayerMask CullingMask = LayerMask::Everything();
    /// Cameras draw in increasing depth; a later one draws over an earlier one.
    float Depth = 0;
    /// Per layer, how far away (scene units, to the nearest point of an object's bounds) the
    /// layer is still drawn; 0 means up to the far plane.
    std::array<float, 32> LayerCullDistances{};
    /// Null: the screen. Otherwise a render target texture (Texture::CreateRenderTarget).
    TextureRef TargetTexture;

    /// The camera tagged "MainCamera" in the active scene, else its screen camera with the
    /// lowest depth; null when there is none.
    static Camera* GetMain();
    /// The active scene's enabled cameras, in drawing order.
    static std::vector<Camera*> GetAllCameras();
    /// The enabled cameras of `scene` in drawing order: render targets first, then the
    /// screen, each by Depth.
    static std::vector<Camera*> GetCameras(Scene& scene);
    /// The same into `out` (replacing its contents), reusing its storage: the renderer's
    /// frame allocates nothing.
    static void GetCameras(Scene& scene, std::vector<Camera*>& out);

    int GetPixelWidth() const;
    int GetPixelHeight() const;
    float GetAspect() const;
    Matrix4 GetViewMatrix() const;
    Matrix4 GetProjectionMatrix() const;
    Matrix4 GetViewProjectionMatrix() const { return GetProjectionMatrix() * GetViewMatrix(); }

    /// Screen pixels (x, y) and the distance in front of the camera (z).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Like WorldToScreenPoint in 0..1 across the target.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at screen (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through the screen point.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;

    /// The distance up to which `layer` is drawn (its culling distance, or the far plane).
    float GetCullDistance(int layer) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace Engine
