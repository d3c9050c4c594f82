// ColliderDebugView: a developer's view of the physics: every collider taking part in the
// simulation drawn as wire lines of its world shape (boxes by their edges, spheres by three
// great circles, capsules by their rings, sides and caps), solid colliders in one colour and
// triggers in another, over the scene in each camera's world pass (not hidden by geometry,
// since colliders usually sit exactly on their meshes). Off until switched on: F3 in the
// window or the --debug-physics command-line flag.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

class ColliderDebugView final : public SceneSystem {
public:
    /// The scene's collider view on `renderer`, made and hooked up on first call.
    static ColliderDebugView& Attach(Scene& scene, RenderSystem& renderer);

    /// Use Attach. Needs the renderer's GL context to be current.
    ColliderDebugView(Scene& scene, RenderSystem& renderer);
    ~ColliderDebugView() override;
    ColliderDebugView(const ColliderDebugView&) = delete;
    ColliderDebugView& operator=(const ColliderDebugView&) = delete;

    /// Whether the colliders are drawn.
    bool Visible = false;
    Color SolidColor{0.25f, 1.0f, 0.35f, 1};
    Color TriggerColor{1.0f, 0.55f, 0.1f, 1};

    /// Colliders drawn in the last world pass.
    int GetDrawnCount() const { return _drawn; }

    /// Adds the outline of `shape` as line segments (pairs of world points) to `lines`.
    static void AppendWireframe(const ColliderShape& shape, std::vector<Vector3>& lines);

    /// Segments of each circle in the wireframes.
    static constexpr int kCircleSegments = 32;
    static constexpr int kPassOrder = 1000;

private:
    struct Gpu;
    void Draw(const WorldPassContext& ctx);

    Scene& _scene;
    RenderSystem& _renderer;
    RenderSystem::PassId _pass = 0;
    std::unique_ptr<Gpu> _gpu;
    std::vector<Vector3> _lines;
    int _drawn = 0;
};

}  // namespace Engine
