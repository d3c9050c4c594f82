#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiShaders.h"
#include "engine/render/text/TextRasterizer.h"
#include "engine/render/text/TextTextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

// Index
//   [SECTION] GPU resources
//   [SECTION] Submitting geometry
//   [SECTION] Canvas and overlay passes
//   [SECTION] 3D text labels
//   [SECTION] Public side

struct UiRenderer::Impl {
    Impl(Scene& scene, RenderSystem& renderer) : TheScene(scene), Renderer(renderer) {}

    Scene& TheScene;
    RenderSystem& Renderer;
    std::uint64_t Generation = 0;
    std::unique_ptr<ShaderProgram> Program;
    GLuint Vao = 0, Vbo = 0, Ebo = 0;
    TextTextureCache Textures;
    UiDrawList List;
    UiGeometry Geometry;
    UiRenderStats Stats, Current;
    std::vector<RenderSystem::PassId> Passes;
    std::vector<std::pair<float, const TextMesh*>> Labels;
    /// The textures the frame's raw images show, by id (kept storage: no allocation a frame).
    std::vector<std::pair<std::uint64_t, TextureRef>> FrameTextures;
    std::uint64_t Frames = 0;

    bool Alive() const { return Program && Gl::IsReady() && Gl::ContextGeneration() == Generation; }

    // [SECTION] GPU resources

    bool Create() {
        if (!Gl::IsReady()) {
            Log::Error("UI renderer: no GL context; the UI will not be drawn");
            return false;
        }
        Generation = Gl::ContextGeneration();
        std::string error;
        Program = ShaderProgram::Create(
            "UI", {UiShaders::kVertex},
            {Shaders::kFragmentHeader, Shaders::kFog, UiShaders::kFragment}, error);
        if (!Program) {
            Log::Error("UI renderer: {}", error);
            return false;
        }
        glGenVertexArrays(1, &Vao);
        glGenBuffers(1, &Vbo);
        glGenBuffers(1, &Ebo);
        glBindVertexArray(Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ebo);
        Gl::SetVertexLayout(
            sizeof(UiVertex),
            {{UiShaders::kPosition, 3, GL_FLOAT, offsetof(UiVertex, Position)},
             {UiShaders::kLocal, 2, GL_FLOAT, offsetof(UiVertex, Local)},
             {UiShaders::kHalf, 2, GL_FLOAT, offsetof(UiVertex, Half)},
             {UiShaders::kUv, 2, GL_FLOAT, offsetof(UiVertex, Uv)},
             {UiShaders::kFillDist, 2, GL_FLOAT, offsetof(UiVertex, FillDist)},
             {UiShaders::kColor, 4, GL_UNSIGNED_BYTE, offsetof(UiVertex, Color), true},
             {UiShaders::kParams, 4, GL_FLOAT, offsetof(UiVertex, Params)}});
        glBindVertexArray(0);
        return true;
    }

    void Destroy() {
        if (Gl::IsReady() && Gl::ContextGeneration() == Generation) {
            if (Vao) glDeleteVertexArrays(1, &Vao);
            if (Vbo) glDeleteBuffers(1, &Vbo);
            if (Ebo) glDeleteBuffers(1, &Ebo);
        }
        Vao = Vbo = Ebo = 0;
        Textures.Clear();
        Program.reset();
    }

    // [SECTION] Submitting geometry

    /// Draws the geometry with `matrix` taking its positions to clip space; returns the draw
    /// calls made.
    int Submit(const Matrix4& matrix, const Environment* fog, const Vector3& cameraPosition,
               bool mipmaps) {
        if (Geometry.IsEmpty()) return 0;
        ShaderProgram& p = *Program;
        p.Use();
        glUniformMatrix4fv(p.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
        glUniform1i(p.Uniform("uTexture"), 0);
        glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
        if (fog) {
            glUniform4f(p.Uniform("uFog"), fog->FogStart, fog->FogEnd, 1, 0);
            glUniform3f(p.Uniform("uFogColor"), fog->FogColor.r, fog->FogColor.g, fog->FogColor.b);
        } else {
            glUniform4f(p.Uniform("uFog"), 0, 0, 0, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(Geometry.Vertices.size() * sizeof(UiVertex)),
                     Geometry.Vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(Geometry.Indices.size() * sizeof(std::uint32_t)),
                     Geometry.Indices.data(), GL_STREAM_DRAW);
        int calls = 0;
        for (const UiBatch& b : Geometry.Batches) {
            if (b.Texture != 0) {
                const GLuint tex = RawTexture(b.Texture);
                if (!tex) continue;
                glBindTexture(GL_TEXTURE_2D, tex);
            } else if (b.Bitmap >= 0) {
                const GLuint tex = Textures.Get(Geometry.Bitmaps[b.Bitmap], mipmaps);
                glBindTexture(GL_TEXTURE_2D, tex);
            }
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(b.IndexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(std::uintptr_t(b.FirstIndex) * sizeof(std::uint32_t)));
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }

    /// The GL texture of a raw image's texture; 0 when no enabled raw image shows it.
    GLuint RawTexture(std::uint64_t id) {
        for (const auto& [textureId, texture] : FrameTextures)
            if (textureId == id) return Renderer.GetTextureHandle(texture);
        return 0;
    }

    void CollectRawTextures() {
        for (auto& entry : FrameTextures)
            entry.second.reset();
        FrameTextures.clear();
        for (const RawImage* image : RenderWorld::Of(TheScene).RawImages.Items())
            if (TextureRef texture = image->GetTexture())
                FrameTextures.emplace_back(texture->GetId(), std::move(texture));
    }

    // [SECTION] Canvas and overlay passes

    static Matrix4 ScreenMatrix(int width, int height) {
        return glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
    }

    void DrawCanvas(const OverlayContext& ctx) {
        List.Clear();
        Geometry.Clear();
        if (!Alive()) return;
        // The list is built once: its canvases draw here, its overlay labels in the later pass.
        if (UiSystem* ui = TheScene.GetSystem<UiSystem>()) ui->BuildDrawList(List);
        CollectRawTextures();
        Geometry.AddDrawList(List, 0, List.OverlayStart, TextRasterizer::Get());
        Current.CanvasQuads = static_cast<int>(Geometry.GetQuadCount());
        Current.CanvasDrawCalls = Submit(ScreenMatrix(ctx.Width, ctx.Height), nullptr, {}, false);
        Geometry.Clear();
        // Submitting may have bound a render target's texture; the renderer keeps no binding.
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void DrawOverlay(const OverlayContext& ctx) {
        // The immediate labels are debug figures and notices over the frame, not its work.
        const FrameStats::Excluded excluded;
        if (Alive()) {
            Geometry.Clear();
            Geometry.AddDrawList(List, List.OverlayStart, List.Quads.size(), TextRasterizer::Get());
            Current.OverlayQuads = static_cast<int>(Geometry.GetQuadCount());
            Submit(ScreenMatrix(ctx.Width, ctx.Height), nullptr, {}, false);
        }
        List.Clear();
        Geometry.Clear();
        // The frame's UI is done: publish its figures and let go of textures whose bitmaps
        // the rasteriser dropped (a full check now and then catches bitmaps others held).
        Stats = Current;
        Current = {};
        Textures.Sweep(TextRasterizer::Get(), ++Frames % 120 == 0);
    }

    // [SECTION] 3D text labels

    void DrawLabels(const WorldPassContext& ctx) {
        const auto& labels = RenderWorld::Of(TheScene).Labels.Items();
        if (labels.empty() || !Alive()) return;
        const Camera& cam = ctx.Camera;
        Labels.clear();
        for (const TextMesh* t : labels) {
            if (!t->IsActiveAndEnabled() || t->GetText().empty() || t->GetColor().a <= 0 ||
                t->Size <= 0 || t->RasterSize <= 0)
                continue;
            const int layer = t->GetGameObject().GetLayer();
            if (!cam.CullingMask.Contains(layer)) continue;
            const float d = glm::length(t->GetTransform().GetPosition() - ctx.CameraPosition);
            if (d > cam.GetCullDistance(layer)) continue;
            Labels.push_back({d, t});
        }
        if (Labels.empty()) return;
        // Far to near, so that nearer labels blend over farther ones.
        std::stable_sort(Labels.begin(), Labels.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const Transform& camT = cam.GetTransform();
        const Vector3 camRight = camT.GetRight(), camUp = camT.GetUp();
        Geometry.Clear();
        for (const auto& [distance, t] : Labels) {
            auto bitmap =
                TextRasterizer::Get().Render(t->GetText(), t->RasterSize, 0, LineAlign(t->Anchor));
            if (!bitmap || bitmap->Width <= 0) continue;
            Vector2 min, size;
            const Vector2 pixels{static_cast<float>(bitmap->Width),
                                 static_cast<float>(bitmap->Height)};
            t->LocalRect(pixels, bitmap->Lines, min, size);
            const Transform& tr = t->GetTransform();
            auto place = [&](const Vector2& lo, const Vector2& extent, Vector3(&corners)[4]) {
                const Vector2 local[4] = {
                    lo, {lo.x + extent.x, lo.y}, lo + extent, {lo.x, lo.y + extent.y}};
                if (t->Billboard) {
                    const Vector3 origin = tr.GetPosition();
                    const Vector3 s = tr.GetLossyScale();
                    for (int i = 0; i < 4; ++i)
                        corners[i] =
                            origin + camRight * (local[i].x * s.x) + camUp * (local[i].y * s.y);
                } else {
                    const Matrix4& m = tr.GetLocalToWorldMatrix();
                    for (int i = 0; i < 4; ++i)
                        corners[i] = Vector3(m * Vector4(local[i], 0, 1));
                }
            };
            Vector3 corners[4];
            // The stroke goes first, behind the glyphs; its bitmap is larger by the outline on
            // every side.
            if (const int px = t->OutlinePixels(pixels.y, bitmap->Lines); px > 0) {
                auto stroke = TextRasterizer::Get().Render(t->GetText(), t->RasterSize, px,
                                                           LineAlign(t->Anchor));
                if (stroke && stroke->Width > 0) {
                    const float unit = size.y / pixels.y;
                    const float o = static_cast<float>(px) * unit;
                    place(min - Vector2(o, o),
                          {static_cast<float>(stroke->Width) * unit,
                           static_cast<float>(stroke->Height) * unit},
                          corners);
                    Geometry.AddBitmap(corners, std::move(stroke), t->OutlineColor);
                }
            }
            place(min, size, corners);
            Geometry.AddBitmap(corners, std::move(bitmap), t->GetColor());
        }
        const Environment env = RenderSettings::Resolve(TheScene);
        Current.LabelQuads += static_cast<int>(Geometry.GetQuadCount());
        Current.LabelDrawCalls +=
            Submit(ctx.ViewProjection, env.Fog ? &env : nullptr, ctx.CameraPosition, true);
        Geometry.Clear();
    }
};

// [SECTION] Public side

UiRenderer& UiRenderer::Attach(Scene& scene, RenderSystem& renderer) {
    // The UI system exists from the start, so labels asked for in the first frame are
    // collected and dropped like any others.
    UiSystem::Of(scene);
    return scene.GetOrAddSystem<UiRenderer>(scene, renderer);
}

UiRenderer::UiRenderer(Scene& scene, RenderSystem& renderer)
    : _impl(std::make_unique<Impl>(scene, renderer)) {
    Impl& s = *_impl;
    if (!s.Create()) return;
    // Best-fit text measures with the font it is drawn with.
    Text::SetMeasurer([](std::string_view text, int px, int outline, TextAlign align) {
        const auto bitmap = TextRasterizer::Get().Render(text, px, outline, align);
        return bitmap ? Vector2(bitmap->Width, bitmap->Height) : Vector2(0, 0);
    });
    s.Passes.push_back(renderer.AddWorldPass(
        "3D text", kLabelOrder, [&s](const WorldPassContext& ctx) { s.DrawLabels(ctx); }));
    s.Passes.push_back(renderer.AddOverlayPass(
        "UI canvas", kCanvasOrder, [&s](const OverlayContext& ctx) { s.DrawCanvas(ctx); }));
    s.Passes.push_back(
        renderer.AddOverlayPass("immediate overlay", kOverlayOrder,
                                [&s](const OverlayContext& ctx) { s.DrawOverlay(ctx); }));
}

UiRenderer::~UiRenderer() {
    for (RenderSystem::PassId id : _impl->Passes)
        _impl->Renderer.RemovePass(id);
    _impl->Destroy();
}

bool UiRenderer::IsReady() const {
    return _impl->Program != nullptr;
}

const UiRenderStats& UiRenderer::GetStats() const {
    return _impl->Stats;
}

std::size_t UiRenderer::GetTextTextureCount() const {
    return _impl->Textures.GetCount();
}

std::size_t UiRenderer::GetTextTextureBytes() const {
    return _impl->Textures.GetBytes();
}

}  // namespace Engine
