// RenderSystem: draws the scene with OpenGL ES 3.0 in the render phase of each frame. The
// window backend adds it to the scene once its GL context exists; headless runs have none
// (scene.GetSystem<RenderSystem>() is then null).
//
// A frame: every enabled camera in order (render targets first, then the screen, each by
// Depth) draws its visible mesh renderers (culling mask, per-layer culling distance, view
// frustum; what is out of sight is still uploaded, so that nothing goes up to the GPU the
// frame it comes into view): opaque near to far, then blob shadows, then transparent meshes,
// particles and trails in SortOrder and far to near, then the world passes. After all cameras the
// overlay passes draw on the screen in order: the UI canvas, then the immediate overlay. A camera
// that sees a surface showing its own render target draws that surface untextured (GL cannot read
// a texture while drawing into it) and warns once.
//
// Overlay and world passes are how other layers draw (the UI canvas, 3D text labels): they
// get the GL context with the state described at AddOverlayPass / AddWorldPass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"

namespace Engine {

class Camera;
class RenderSystem;

/// What an overlay pass gets: the screen size in pixels.
struct OverlayContext {
    RenderSystem& Renderer;
    int Width;
    int Height;
};

/// What a world pass gets: the camera being drawn and its matrices.
struct WorldPassContext {
    RenderSystem& Renderer;
    const Engine::Camera& Camera;
    Matrix4 View;
    Matrix4 Projection;
    Matrix4 ViewProjection;
    Vector3 CameraPosition;
    int Width;
    int Height;
};

struct RenderStats {
    int Cameras = 0;
    int DrawCalls = 0;
    int Triangles = 0;
    /// Mesh renderers drawn and those skipped by mask, distance or frustum (over all cameras).
    int MeshesDrawn = 0;
    int MeshesCulled = 0;
    int Particles = 0;
    /// Meshes and textures sent to the GPU this frame (changed or new; blend-shaped meshes
    /// go up whenever their shape changes).
    int Uploads = 0;
};

class RenderSystem : public SceneSystem {
public:
    /// Needs a current GL context (Gl::Load done). Check IsReady() afterwards.
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    /// False when the shaders failed to build (the reason was logged); nothing is drawn then.
    bool IsReady() const;
    void OnRender() override;
    /// Draws the frame now (OnRender does this).
    void Render();

    using PassId = std::uint64_t;
    /// Adds a pass drawn on the screen after every camera, in increasing `order` (then in the
    /// order added). The UI canvas uses order 100, the immediate overlay 200. State on entry:
    /// the screen framebuffer bound, viewport the whole screen, depth test and writes off,
    /// face culling off, alpha blending on with the framebuffer kept opaque. A pass may change
    /// any state; the renderer sets its own again.
    PassId AddOverlayPass(std::string name, int order,
                          std::function<void(const OverlayContext&)> draw);
    /// Adds a pass drawn by each camera after its transparent queue, in increasing `order`.
    /// State on entry: the camera's target bound, depth test on (less-or-equal), depth writes
    /// off, alpha blending on, face culling off.
    PassId AddWorldPass(std::string name, int order,
                        std::function<void(const WorldPassContext&)> draw);
    /// False when there is no such pass.
    bool RemovePass(PassId id);

    /// The window as drawn so far this frame, letterbox bars included (call after Render,
    /// before the buffers swap).
    PixelImage ReadScreen();
    /// What a camera drew into a render target; empty for other textures.
    PixelImage ReadTexture(const TextureRef& target);
    /// The GL texture name of a texture, uploading it if needed (for passes); 0 for null.
    unsigned GetTextureHandle(const TextureRef& texture);

    /// Waits until everything drawn so far is finished (for timing).
    void Finish();
    /// On: frames are drawn bare, for benchmarks to compare with: the meshes the frame would
    /// draw, culled and ordered the same, all with one flat program, and nothing else (no
    /// lighting, textures, fog, shadows, particles, trails, UI or other passes).
    void SetPlainFrames(bool on);

    /// Counts of the last frame.
    const RenderStats& GetStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
