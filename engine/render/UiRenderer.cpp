#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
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
#include "engine/render/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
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
    /// The glyph atlas's pages on the GPU and the page versions they hold.
    std::array<GLuint, GlyphAtlas::kMaxPages> Pages{};
    std::array<std::uint64_t, GlyphAtlas::kMaxPages> PageVersions{};
    std::uint64_t PageUploads = 0;
    /// The scene's object count when its texts were last warmed (see WarmTexts).
    std::size_t WarmedObjects = 0;
    bool Warmed = false;
    std::uint64_t CanvasFrames = 0;
    UiDrawList List;
    UiGeometry Geometry;
    UiRenderStats Stats, Current;
    std::vector<RenderSystem::PassId> Passes;
    std::vector<std::pair<float, const TextMesh*>> Labels;
    /// The textures the frame's raw images show, by id (kept storage: no allocation a frame).
    std::vector<std::pair<std::uint64_t, TextureRef>> FrameTextures;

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
        if (Gl::IsReady() && Gl::ContextGeneration() == Generation)
            for (GLuint& t : Pages)
                if (t) glDeleteTextures(1, &t);
        Pages = {};
        PageVersions = {};
        Program.reset();
    }

    /// The texture of atlas page `page`, uploaded when the page has changed since. Pages are
    /// coverage only: the texture reads as white with the coverage in alpha, as the program
    /// expects of text. A mipmap chain keeps 3D labels seen small from shimmering.
    GLuint PageTexture(int page) {
        GlyphAtlas& atlas = GlyphAtlas::Get();
        if (page < 0 || page >= atlas.GetPageCount()) return 0;
        GLuint& tex = Pages[page];
        const std::uint64_t version = atlas.GetPageVersion(page);
        if (tex && PageVersions[page] == version) return tex;
        constexpr int kSize = GlyphAtlas::kPageSize;
        if (!tex) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexStorage2D(GL_TEXTURE_2D, 4, GL_R8, kSize, kSize);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            glBindTexture(GL_TEXTURE_2D, tex);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.GetPagePixels(page));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        PageVersions[page] = version;
        ++PageUploads;
        return tex;
    }

    /// Lays out every text of the scene, shown or not, at the size it is drawn at, with the
    /// digits and signs a counter rolls through, so that the atlas has their glyphs before
    /// they are first drawn. Runs on the second frame and whenever many objects came since the
    /// last time (a level or a panel loaded), not for the odd object a frame makes.
    void WarmTexts() {
        // The first frame (the one start-up waits for) lays out only what it shows.
        if (CanvasFrames++ == 0) return;
        const std::size_t objects = TheScene.GetObjectCount();
        if (objects < WarmedObjects) WarmedObjects = objects;
        if (Warmed && objects < WarmedObjects + kWarmAfterObjects) return;
        Warmed = true;
        WarmedObjects = objects;
        GlyphAtlas& atlas = GlyphAtlas::Get();
        const auto started = std::chrono::steady_clock::now();
        const std::uint64_t rasterized = atlas.GetRasterizeCount();
        static constexpr std::string_view kCounter = "0123456789+-x%.,:/";
        // A text kept outside every canvas (an idle pooled one) is drawn on a root canvas
        // when it is taken: it is warmed at the root canvases' scale.
        float rootScale = 1;
        for (const Canvas* c : TheScene.FindObjectsOfType<Canvas>())
            if (c->IsRootCanvas()) rootScale = c->GetScaleFactor();
        for (const Text* t : TheScene.FindObjectsOfType<Text>(true)) {
            const Canvas* canvas = t->GetGameObject().GetComponentInParent<Canvas>();
            const float scale = canvas ? canvas->GetScaleFactor() : rootScale;
            const int px = t->GetDrawPixelSize(scale);
            const int outline =
                t->Outline > 0 ? std::max(1, static_cast<int>(std::lround(t->Outline * scale))) : 0;
            atlas.Warm(t->GetText(), px, outline, kCounter);
        }
        for (const TextMesh* t : TheScene.FindObjectsOfType<TextMesh>(true)) {
            const TextLayout* plain =
                atlas.Layout(t->GetText().empty() ? kCounter : t->GetText(), t->RasterSize);
            if (!plain) continue;
            const int outline = t->OutlinePixels(static_cast<float>(plain->Height), plain->Lines);
            atlas.Warm(t->GetText(), t->RasterSize, outline, kCounter);
        }
        Log::Info(
            "texts warmed: {} new glyphs in {:.1f} ms ({} glyphs, {} atlas pages)",
            atlas.GetRasterizeCount() - rasterized,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count(),
            atlas.GetGlyphCount(), atlas.GetPageCount());
    }
    static constexpr std::size_t kWarmAfterObjects = 32;

    // [SECTION] Submitting geometry

    /// Draws the geometry with `matrix` taking its positions to clip space; returns the draw
    /// calls made.
    int Submit(const Matrix4& matrix, const Environment* fog, const Vector3& cameraPosition) {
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
            } else if (b.Page >= 0) {
                glBindTexture(GL_TEXTURE_2D, PageTexture(b.Page));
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
        // After the list: the canvases are laid out for this screen, so sizes are known.
        WarmTexts();
        CollectRawTextures();
        Geometry.AddDrawList(List, 0, List.OverlayStart, GlyphAtlas::Get());
        Current.CanvasQuads = static_cast<int>(Geometry.GetQuadCount());
        Current.CanvasDrawCalls = Submit(ScreenMatrix(ctx.Width, ctx.Height), nullptr, {});
        Geometry.Clear();
        // Submitting may have bound a render target's texture; the renderer keeps no binding.
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void DrawOverlay(const OverlayContext& ctx) {
        // The immediate labels are debug figures and notices over the frame, not its work.
        const FrameStats::Excluded excluded;
        if (Alive()) {
            Geometry.Clear();
            Geometry.AddDrawList(List, List.OverlayStart, List.Quads.size(), GlyphAtlas::Get());
            Current.OverlayQuads = static_cast<int>(Geometry.GetQuadCount());
            Submit(ScreenMatrix(ctx.Width, ctx.Height), nullptr, {});
        }
        List.Clear();
        Geometry.Clear();
        // The frame's UI is done: publish its figures.
        Stats = Current;
        Current = {};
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
        GlyphAtlas& atlas = GlyphAtlas::Get();
        for (const auto& [distance, t] : Labels) {
            const TextLayout* text =
                atlas.Layout(t->GetText(), t->RasterSize, 0, LineAlign(t->Anchor));
            if (!text || text->Width <= 0) continue;
            Vector2 min, size;
            const Vector2 pixels{static_cast<float>(text->Width), static_cast<float>(text->Height)};
            t->LocalRect(pixels, text->Lines, min, size);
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
            // The stroke goes first, behind the glyphs; its block is larger by the outline on
            // every side.
            if (const int px = t->OutlinePixels(pixels.y, text->Lines); px > 0) {
                const TextLayout* stroke =
                    atlas.Layout(t->GetText(), t->RasterSize, px, LineAlign(t->Anchor));
                if (stroke && stroke->Width > 0) {
                    const float unit = size.y / pixels.y;
                    const float o = static_cast<float>(px) * unit;
                    place(min - Vector2(o, o),
                          {static_cast<float>(stroke->Width) * unit,
                           static_cast<float>(stroke->Height) * unit},
                          corners);
                    Geometry.AddGlyphs(corners, *stroke, t->OutlineColor);
                }
            }
            place(min, size, corners);
            Geometry.AddGlyphs(corners, *text, t->GetColor());
        }
        const Environment env = RenderSettings::Resolve(TheScene);
        Current.LabelQuads += static_cast<int>(Geometry.GetQuadCount());
        Current.LabelDrawCalls +=
            Submit(ctx.ViewProjection, env.Fog ? &env : nullptr, ctx.CameraPosition);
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
        const TextLayout* layout = GlyphAtlas::Get().Layout(text, px, 0, align);
        if (!layout) return Vector2(0, 0);
        // The outline's block is larger by the outline on every side.
        const float grow = layout->Width > 0 ? 2.0f * static_cast<float>(outline) : 0.0f;
        return Vector2(layout->Width + grow, layout->Height + grow);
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
    std::size_t n = 0;
    for (GLuint t : _impl->Pages)
        n += t != 0;
    return n;
}

std::uint64_t UiRenderer::GetTextUploadCount() const {
    return _impl->PageUploads;
}

}  // namespace Engine
