// UiRenderer: draws the scene's UI through the renderer's passes: the canvases (overlay pass
// 100, in the draw list's order, canvas-group alpha already in the tints), the immediate
// overlay labels on top of everything (overlay pass 200), and the 3D text labels in each
// camera's world pass, after the transparent objects and depth-tested against the scene.
// One GL program serves all three (see UiShaders.h); text is drawn glyph by glyph from the
// shared GlyphAtlas, whose pages are uploaded when they change (the scene's texts are warmed
// into it on the first frame and after a level or panel loads).
//
// The window backend attaches it to every scene it gives a renderer, so a scene's canvases
// and labels draw without game code doing anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

struct UiRenderStats {
    /// Quads and draw calls of the last frame's canvas, overlay and 3D label passes.
    int CanvasQuads = 0;
    int CanvasDrawCalls = 0;
    int OverlayQuads = 0;
    int LabelQuads = 0;
    int LabelDrawCalls = 0;
};

class UiRenderer final : public SceneSystem {
public:
    /// The scene's UI renderer on `renderer`, made and hooked up on first call.
    static UiRenderer& Attach(Scene& scene, RenderSystem& renderer);

    /// Use Attach. Needs the renderer's GL context to be current.
    UiRenderer(Scene& scene, RenderSystem& renderer);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// False when the program failed to build (logged); nothing is drawn then.
    bool IsReady() const;
    const UiRenderStats& GetStats() const;
    /// Glyph atlas pages on the GPU, and page uploads since start.
    std::size_t GetTextTextureCount() const;
    std::uint64_t GetTextUploadCount() const;

    /// Pass orders on the renderer.
    static constexpr int kCanvasOrder = 100;
    static constexpr int kOverlayOrder = 200;
    static constexpr int kLabelOrder = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
