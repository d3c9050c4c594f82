/*
 * Draws a scene with OpenGL. For each camera it culls the components listed in RenderWorld, queues
 * them as opaque or transparent, and draws opaque items, blob shadows, transparent items and world
 * passes in that order; overlay passes close the frame. Meshes, skins and textures go up on demand
 * into caches keyed by asset id, and a periodic sweep frees entries whose asset is gone. The
 * public class forwards to Impl, which owns the caches, programs, pass lists and statistics. All
 * GL work belongs to the context the constructor saw: once its generation changes, drawing and
 * read-back return early.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedRendererBase.h"
#include "engine/render/TrailRenderer.h"

namespace Engine {

// Index
//   [SECTION] GPU resources
//   [SECTION] Frame and cameras
//   [SECTION] Opaque meshes
//   [SECTION] Sprites: shadows, particles, trails
//   [SECTION] Passes
//   [SECTION] Read-back

namespace {

// One interleaved vertex as it lies in the vertex buffer. CreateArrays describes these offsets to
// GL, so a field added or moved here needs its attribute entry changed as well.
struct MeshVertex {
    float P[3];
    float N[3];
    float Uv[2];
    Rgba8 C;
};

// The vertex of shadows, particles and trails. It has no normal, so the constructor's layout uses
// attributes 0, 2 and 3 and leaves 1 out.
struct SpriteVertex {
    float P[3];
    float Uv[2];
    Rgba8 C;
};

// The GPU copy of one mesh. Source is weak so that the cache does not keep an asset alive; Purge
// frees the copy once it has expired.
struct GpuMesh {
    std::weak_ptr<const Mesh> Source;
    std::uint64_t Version = 0;
    GLuint Vao = 0, Vbo = 0, Ebo = 0;
    GLsizei Count = 0;
    // Set when the latest version failed validation. The buffers may still hold an older version
    // then, which is why lookups return null and not the entry.
    bool Broken = false;
    /// The mesh has vertex colours (drawn by a program variant that applies them).
    bool Colored = false;
};

// A skinned mesh: the buffers of GpuMesh plus a second vertex buffer of bone indices and weights.
struct GpuSkin : GpuMesh {
    // Only compared, never read through, since the array may have been freed after the upload.
    const BoneWeights* Weights = nullptr;  // the weights uploaded (their array and size)
    std::size_t WeightCount = 0;
    GLuint WeightVbo = 0;
};

// Kept in a buffer apart from MeshVertex, so that a blend shape can replace the vertices without
// sending the weights again.
struct SkinVertex {
    std::uint8_t Bones[4];
    float Weights[4];
};

// Serves two kinds of texture: a plain one uses Tex and Version, a render target uses Tex, Fbo,
// Depth and the size. Complete is set for render targets only.
struct GpuTexture {
    std::weak_ptr<const Texture> Source;
    std::uint64_t Version = 0;
    GLuint Tex = 0, Fbo = 0, Depth = 0;
    int Width = 0, Height = 0;
    bool Complete = false;
};

// A registered drawing callback. The Add method fills either Overlay or World and leaves the other
// empty, and the list the pass sits in tells which one RunPasses may call.
struct Pass {
    RenderSystem::PassId Id;
    std::string Name;
    int Order;
    std::function<void(const OverlayContext&)> Overlay;
    std::function<void(const WorldPassContext&)> World;
    /// Set by RemovePass, for a walk that still holds the pass.
    bool Removed = false;
};
using PassRef = std::shared_ptr<Pass>;

// The six planes around what a camera sees, with normals pointing inwards: a point is inside a
// plane when dot(normal, point) + w is zero or more.
struct Frustum {
    Vector4 Planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm indexes a matrix as m[column][row], so a row has to be gathered across the four
        // columns.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // A visible point has -w <= x <= w in clip space, and the same for y and z. So r3 + r0 (x
        // + w >= 0) is the left plane and r3 - r0 the right one, followed by bottom, top, near and
        // far.
        const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Dividing by the normal's length makes the plane equation give a distance in world units,
        // which Sphere compares with a radius. An orthographic x scale of 0.1 gives the left plane
        // (0.1, 0, 0, 1), which becomes (1, 0, 0, 10): x must be at least -10.
        for (int i = 0; i < 6; ++i)
            Planes[i] = p[i] / glm::length(Vector3(p[i]));
    }
    // A sphere is rejected only when it lies wholly behind one plane.
    bool Sphere(const Vector3& c, float r) const {
        for (const Vector4& p : Planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        // Near a corner of the frustum a sphere can pass all six tests and still be out of view;
        // that costs a needless draw, not a missing object.
        return true;
    }
};

/// Everything one camera's drawing needs.
struct CameraFrame {
    // Borrowed for the length of one DrawCamera call.
    const Camera* Cam = nullptr;
    Matrix4 View{1}, Projection{1}, ViewProjection{1};
    Vector3 Position{0}, Right{1, 0, 0}, Up{0, 1, 0}, Forward{0, 0, 1};
    int Width = 0, Height = 0;
    /// Pixels per world unit across the picture: at a view depth of 1 for a perspective
    /// camera, everywhere for an orthographic one.
    float PixelsPerUnit = 1;
    bool Perspective = true;
    float Near = 0.3f;
    Environment Env;
    // Without a directional light these defaults stay: light from straight above, coloured black.
    // LightColor already includes the intensity.
    Vector3 ToLight{0, 1, 0};
    Vector3 LightColor{0, 0, 0};
};

// Tells which type QueueItem::Object has to be cast back to.
enum class ItemKind { Mesh, Skinned, Particles, Trail };

/// What a once-only warning is about; with the id of its subject it names one problem.
enum class Problem { Mesh, SkinnedMesh, RenderTarget, CameraTarget, OwnTarget, Bones, GlError };

// One thing to draw for one camera. Object is an untyped, borrowed pointer, so Kind must match it;
// Distance and SortOrder decide the place in the queue, and Id settles ties.
struct QueueItem {
    ItemKind Kind;
    const void* Object;
    float Distance;
    int SortOrder;
    std::uint64_t Id;
    /// The mesh drawn for a mesh renderer: its own or a coarser version of it.
    const MeshRef* Mesh = nullptr;
};

/// A coarser version of a mesh is drawn where it strays from the mesh by at most this much
/// on the screen (pixels).
constexpr float kMaxDetailErrorPixels = 0.5f;

}  // namespace

struct RenderSystem::Impl {
    Impl(Scene& scene, RenderSystem& owner) : TheScene(scene), Owner(owner) {}

    Scene& TheScene;
    RenderSystem& Owner;
    // GL names from one context mean nothing in another, so the generation seen at construction is
    // kept for Alive to compare.
    std::uint64_t Generation = 0;
    // Set as the constructor's last step, when the lit, skinned and sprite programs and the sprite
    // buffer exist.
    bool Ready = false;
    /// The lit and skinned programs by variant: 1 samples the texture, 2 applies vertex
    /// colours.
    std::unique_ptr<ShaderProgram> Lit[4], Skinned[4];
    std::unique_ptr<ShaderProgram> Sprite;
    /// The bare frame's program (made on first use) and whether frames are drawn bare.
    std::unique_ptr<ShaderProgram> Plain;
    bool PlainFrames = false;
    ShaderProgram* Current = nullptr;  // the lit program whose camera uniforms are set
    GLuint SpriteVao = 0, SpriteVbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> Meshes;
    std::unordered_map<std::uint64_t, GpuSkin> Skins;
    std::unordered_map<std::uint64_t, GpuTexture> Textures;
    std::vector<PassRef> OverlayPasses, WorldPasses;
    std::vector<PassRef> Running;  // the walk of RunPasses
    // One counter serves both lists, so an id names one pass whichever list holds it. Counting
    // starts at 1; the 0 that the Add methods put into a Pass is a placeholder.
    PassId NextPass = 1;
    RenderStats Stats;
    std::uint64_t Frame = 0;
    // Entries stay for the life of the system, so a problem that is mended and comes back is not
    // logged a second time.
    std::set<std::pair<Problem, std::uint64_t>> Warned;
    std::vector<SpriteVertex> Sprites;
    // Per-draw working lists, kept so that drawing allocates nothing in a steady frame.
    std::vector<std::pair<float, std::size_t>> ParticleOrder;  // depth, particle
    std::vector<TrailPoint> Strip;
    // Kept between uploads, so meshes that change every frame (blend shapes) reuse them.
    std::vector<MeshVertex> MeshUpload;
    std::vector<SkinVertex> SkinUpload;
    // Refilled for each camera. The items point into scene components and mesh assets, so they
    // hold only until that camera is drawn.
    std::vector<QueueItem> Opaque, Transparent;
    std::vector<Camera*> Cameras;  // this frame's, in drawing order

    // False without a context or after it was made anew. The stored GL names are then neither used
    // nor deleted, as the new context may have given the same numbers to other objects.
    bool Alive() const { return Gl::IsReady() && Generation == Gl::ContextGeneration(); }
    /// Logs text() the first time `problem` is met for `subject` (meshes, textures and
    /// components number their subjects independently).
    template <typename Text>
    void WarnOnce(Problem problem, std::uint64_t subject, Text&& text) {
        // insert reports whether the pair was new. Only then is text() called, so a problem met in
        // every frame builds its message once.
        if (Warned.insert({problem, subject}).second) Log::Warning("{}", text());
    }

    // [SECTION] GPU resources

    GpuMesh* MeshFor(const MeshRef& mesh) {
        // Makes an empty entry at first sight. The reference survives the recursion below, because
        // an unordered_map leaves its elements where they are when it grows.
        GpuMesh& g = Meshes[mesh->GetId()];
        if (g.Version == mesh->GetVersion()) return g.Broken ? nullptr : &g;
        g.Source = mesh;
        // Recorded before validation, so a failing mesh is not validated again at each draw but
        // only after its version has changed.
        g.Version = mesh->GetVersion();
        if (std::string why = mesh->Validate(); !why.empty()) {
            g.Broken = true;
            WarnOnce(Problem::Mesh, mesh->GetId(), [&] { return "a mesh is not drawn: " + why; });
            return nullptr;
        }
        g.Broken = false;
        if (!g.Vao)
            CreateArrays(g);
        else
            glBindVertexArray(g.Vao);
        Upload(g, *mesh, GL_STATIC_DRAW);
        // Its coarser versions go up with it: which is drawn changes with the distance.
        for (const MeshDetail& d : mesh->GetDetails())
            MeshFor(d.Coarse);
        // The recursion may have left the vertex array of a coarser version bound, so callers bind
        // g.Vao themselves before they draw.
        return &g;
    }

    /// Makes the vertex array of `g` with its vertex and element buffers, the vertex buffer
    /// laid out as MeshVertex in attributes 0..3. The array stays bound.
    static void CreateArrays(GpuMesh& g) {
        glGenVertexArrays(1, &g.Vao);
        glGenBuffers(1, &g.Vbo);
        glGenBuffers(1, &g.Ebo);
        // Bound first because the element buffer binding and the attribute layout set below are
        // recorded in the vertex array that is bound at the time.
        glBindVertexArray(g.Vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ebo);
        // Has to come before the layout: GL ties each attribute to the array buffer bound when
        // that attribute is described.
        glBindBuffer(GL_ARRAY_BUFFER, g.Vbo);
        Gl::SetVertexLayout(sizeof(MeshVertex),
                            {{0, 3, GL_FLOAT, offsetof(MeshVertex, P)},
                             {1, 3, GL_FLOAT, offsetof(MeshVertex, N)},
                             {2, 2, GL_FLOAT, offsetof(MeshVertex, Uv)},
                             {3, 4, GL_UNSIGNED_BYTE, offsetof(MeshVertex, C), true}});
    }

    /// Uploads the vertices and indices of `mesh` into the buffers of `g`, whose vertex array
    /// is bound.
    void Upload(GpuMesh& g, const Mesh& mesh, GLenum usage) {
        const auto& pos = mesh.GetPositions();
        const auto& nor = mesh.GetNormals();
        const auto& uvs = mesh.GetUvs();
        const auto& col = mesh.GetColors();
        MeshUpload.resize(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // A mesh may leave out normals, texture coordinates or colours; an empty array is
            // replaced by up, zero and white. An array that is not empty is read with the index of
            // the position, so it needs at least as many entries.
            const Vector3 n = nor.empty() ? Vector3{0, 1, 0} : nor[i];
            const Vector2 uv = uvs.empty() ? Vector2{0, 0} : uvs[i];
            const Color c = col.empty() ? Color::White() : col[i];
            MeshUpload[i] = {
                {pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {uv.x, uv.y}, Rgba8::FromColor(c)};
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.Vbo);
        // Replaces the whole store, so the vertex count may differ from that of the last upload.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(MeshUpload.size() * sizeof(MeshVertex)),
                     MeshUpload.data(), usage);
        const auto& idx = mesh.GetIndices();
        // Needs no bind of its own: the element buffer belongs to the bound vertex array. The
        // array buffer binding does not, hence the glBindBuffer before the vertices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        g.Count = static_cast<GLsizei>(idx.size());
        g.Colored = !col.empty();
        ++Stats.Uploads;
    }

    GpuSkin* SkinFor(const SkinnedRendererBase& r, const MeshRef& mesh) {
        // Keyed by the mesh, not by the renderer, so renderers that show the same mesh with the
        // same weight array share one entry.
        GpuSkin& g = Skins[mesh->GetId()];
        const std::vector<BoneWeights>& weights = r.GetBoneWeights();
        // Compared by address and count, not by content, which is cheap enough for each draw. An
        // array of equal length at another address counts as changed.
        const bool weightsChanged = g.Weights != weights.data() || g.WeightCount != weights.size();
        if (g.Version == mesh->GetVersion() && !weightsChanged) return g.Broken ? nullptr : &g;
        g.Source = mesh;
        g.Version = mesh->GetVersion();
        g.Weights = weights.data();
        g.WeightCount = weights.size();
        std::string why = mesh->Validate();
        // GL reads both vertex buffers with the same index, so each vertex needs its own weight
        // entry: with 90 weights for 100 vertices, vertex 95 would be read beyond the end of the
        // weight buffer.
        if (why.empty() && weights.size() != mesh->GetVertexCount())
            why = std::to_string(weights.size()) + " bone weights for " +
                  std::to_string(mesh->GetVertexCount()) + " vertices";
        if (!why.empty()) {
            g.Broken = true;
            WarnOnce(Problem::SkinnedMesh, mesh->GetId(),
                     [&] { return "a skinned mesh is not drawn: " + why; });
            return nullptr;
        }
        g.Broken = false;
        // The weights go up with the first upload and whenever the renderer's array changes.
        const bool uploadWeights = weightsChanged || g.Count == 0;
        if (!g.Vao) {
            CreateArrays(g);
            // CreateArrays leaves its vertex array bound, so the weight attributes 4 and 5 join
            // that same array and a single bind at draw time brings in both buffers.
            glGenBuffers(1, &g.WeightVbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.WeightVbo);
            Gl::SetVertexLayout(sizeof(SkinVertex),
                                {{4, 4, GL_UNSIGNED_BYTE, offsetof(SkinVertex, Bones), false, true},
                                 {5, 4, GL_FLOAT, offsetof(SkinVertex, Weights)}});
        } else {
            glBindVertexArray(g.Vao);
        }
        // Blend shapes change the vertices often; the weights stay with the mesh asset.
        Upload(g, *mesh, GL_DYNAMIC_DRAW);
        if (uploadWeights) {
            SkinUpload.resize(weights.size());
            for (std::size_t i = 0; i < weights.size(); ++i)
                for (int k = 0; k < 4; ++k) {
                    SkinUpload[i].Bones[k] = weights[i].Index[k];
                    SkinUpload[i].Weights[k] = weights[i].Weight[k];
                }
            // Upload left the vertex buffer bound; without this bind the weights would replace the
            // vertices.
            glBindBuffer(GL_ARRAY_BUFFER, g.WeightVbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(SkinUpload.size() * sizeof(SkinVertex)),
                         SkinUpload.data(), GL_STATIC_DRAW);
        }
        return &g;
    }

    // Finds the GPU texture for an asset and makes or refreshes it when it is out of date. A
    // render target is judged by its size, as its pixels come from drawing; any other texture is
    // judged by its version. The call may change which texture is bound, so callers bind the one
    // they want afterwards.
    GpuTexture* TextureFor(const TextureRef& tex) {
        GpuTexture& g = Textures[tex->GetId()];
        g.Source = tex;
        if (tex->IsRenderTarget()) {
            if (g.Fbo && g.Width == tex->GetWidth() && g.Height == tex->GetHeight()) return &g;
            // A new size needs new storage for colour and depth alike, so all three objects are
            // made again. On a fresh entry the names are 0 and nothing is released.
            ReleaseTexture(g);
            g.Width = tex->GetWidth();
            g.Height = tex->GetHeight();
            glGenTextures(1, &g.Tex);
            glBindTexture(GL_TEXTURE_2D, g.Tex);
            // The null pointer only reserves storage; the contents are undefined until something
            // is drawn or cleared there.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.Width, g.Height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            // Drawing fills level 0 only. A filter that reads mipmaps would make the texture
            // incomplete, and sampling it would not give the picture.
            ApplySampling(*tex, false);
            glGenRenderbuffers(1, &g.Depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.Depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.Width, g.Height);
            glGenFramebuffers(1, &g.Fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, g.Fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.Tex, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      g.Depth);
            // Remembered in the entry, which stays in the cache even on failure: a target that
            // cannot work is not rebuilt in each frame, and DrawCamera and ReadTexture check the
            // flag before using it.
            g.Complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (!g.Complete)
                WarnOnce(Problem::RenderTarget, tex->GetId(), [&] {
                    return "render target " + std::to_string(g.Width) + "x" +
                           std::to_string(g.Height) + " is incomplete";
                });
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return &g;
        }
        if (g.Tex && g.Version == tex->GetVersion()) return &g;
        // The GL name is kept from version to version; glTexImage2D below replaces size and pixels
        // together.
        if (!g.Tex) glGenTextures(1, &g.Tex);
        g.Version = tex->GetVersion();
        g.Width = tex->GetWidth();
        g.Height = tex->GetHeight();
        glBindTexture(GL_TEXTURE_2D, g.Tex);
        // Pixel store settings belong to the whole context, so other drawing code may have changed
        // them. These two make GL read the rows tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.Width, g.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->GetPixels().data());
        ++Stats.Uploads;
        // Comes after the upload because the smaller levels are computed from level 0, and they
        // must exist before the mipmap filters set next are used.
        if (tex->Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        ApplySampling(*tex, tex->Mipmaps);
        return &g;
    }

    // Acts on the texture bound to GL_TEXTURE_2D, so the caller binds it first. The mipmaps flag
    // is separate from tex.Mipmaps because a render target has no mipmaps, whatever its asset
    // says.
    static void ApplySampling(const Texture& tex, bool mipmaps) {
        const bool nearest = tex.Filter == TextureFilter::Nearest;
        const GLint mag = nearest ? GL_NEAREST : GL_LINEAR;
        // Only shrinking has mipmap modes. Nearest takes one texel from one level, linear blends
        // within and between two levels; without mipmaps both directions use the same filter.
        const GLint min =
            mipmaps ? (nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
        const GLint wrap = tex.Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Sets the names to 0, so a second call does nothing and TextureFor takes the entry as one
    // still to be made, even though its size and version remain.
    static void ReleaseTexture(GpuTexture& g) {
        if (g.Fbo) glDeleteFramebuffers(1, &g.Fbo);
        if (g.Depth) glDeleteRenderbuffers(1, &g.Depth);
        if (g.Tex) glDeleteTextures(1, &g.Tex);
        g.Fbo = g.Depth = g.Tex = 0;
    }

    // Version keeps its value, so MeshFor would take a released entry for a current one. It has to
    // be dropped afterwards, as Purge does by erasing it.
    static void ReleaseMesh(GpuMesh& g) {
        if (g.Vao) glDeleteVertexArrays(1, &g.Vao);
        if (g.Vbo) glDeleteBuffers(1, &g.Vbo);
        if (g.Ebo) glDeleteBuffers(1, &g.Ebo);
        g.Vao = g.Vbo = g.Ebo = 0;
    }

    static void ReleaseSkin(GpuSkin& g) {
        if (g.WeightVbo) glDeleteBuffers(1, &g.WeightVbo);
        g.WeightVbo = 0;
        ReleaseMesh(g);
    }

    /// GPU copies of meshes and textures nobody holds any more go.
    void Purge() {
        auto sweep = [](auto& cache, auto release) {
            for (auto it = cache.begin(); it != cache.end();)
                if (it->second.Source.expired()) {
                    // The GL objects must go before the entry, which holds the only record of
                    // their names; a GpuMesh or GpuTexture has no destructor that would free them.
                    release(it->second);
                    // erase returns the entry that follows, so this branch must not step forward
                    // as well.
                    it = cache.erase(it);
                } else {
                    ++it;
                }
        };
        sweep(Meshes, ReleaseMesh);
        sweep(Skins, ReleaseSkin);
        sweep(Textures, ReleaseTexture);
    }

    /// The texture a surface samples: `tex` (white for none), except the render target of the
    /// camera drawing, which GL cannot read while it is drawn into (undefined results): the
    /// surface then goes untextured in that camera's picture.
    GLuint SampledTexture(const CameraFrame& f, const TextureRef& tex) {
        if (tex && tex == f.Cam->TargetTexture) {
            WarnOnce(Problem::OwnTarget, f.Cam->GetInstanceId(), [&] {
                return f.Cam->Describe() +
                       " sees a surface showing the render target it draws into; the surface is "
                       "drawn there without that texture";
            });
            return TextureName(nullptr);
        }
        return TextureName(tex);
    }

    // White stands in for a missing texture, so the caller gets a texture it can bind either way.
    // The lookup also uploads what is out of date, which is the reason PrepareMesh calls it and
    // ignores the result.
    GLuint TextureName(const TextureRef& tex) {
        const TextureRef& t = tex ? tex : Texture::White();
        GpuTexture* g = TextureFor(t);
        return g ? g->Tex : 0;
    }

    // [SECTION] Frame and cameras

    void ResetState() {
        // GL state outlives the frame, and passes may have changed it, so all of the state that
        // drawing relies on is set and none is assumed.
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a surface at exactly the stored depth draw again, which GL_LESS would
        // reject.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Texture binds in this renderer act on the active unit, and the uTexture uniforms are set
        // to unit 0.
        glActiveTexture(GL_TEXTURE0);
    }

    void Render() {
        // Cleared before the readiness test, so a frame that cannot be drawn reports zeros and not
        // the numbers of the last one.
        Stats = {};
        if (!Ready || !Alive()) return;
        // The sweep visits all cache entries, so it runs in each 120th frame only, about every two
        // seconds at 60 frames per second. Until then the GPU copy of a dropped asset lingers.
        if (++Frame % 120 == 0) Purge();
        ResetState();
        ClearBars();

        Camera::GetCameras(TheScene, Cameras);
        bool screenDrawn = false;
        for (Camera* cam : Cameras) {
            if (cam->TargetTexture && !cam->TargetTexture->IsRenderTarget()) {
                WarnOnce(Problem::CameraTarget, cam->GetInstanceId(), [&] {
                    return cam->Describe() +
                           " is not drawn: its target texture is not a render target";
                });
                continue;
            }
            // The first camera that draws to the screen decides whether the screen is cleared
            // here; later ones draw over its picture as their own flags say.
            if (!cam->TargetTexture && !screenDrawn) {
                screenDrawn = true;
                // SolidColor clears colour and depth itself in DrawCamera. With any other flag the
                // picture of the last frame would show through.
                if (cam->ClearFlags != CameraClearFlags::SolidColor) ClearScreen();
            }
            DrawCamera(*cam);
        }
        // With no camera on the screen it is still cleared, or the overlays would lie over the
        // last frame's picture.
        if (!screenDrawn) ClearScreen();
        if (!PlainFrames) RunOverlayPasses();
        // BindScreen leaves the scissor on when there are letterbox bars, and it would clip
        // whatever is drawn or cleared next.
        glDisable(GL_SCISSOR_TEST);
        FrameStats::Get().SetDrawn(Stats.DrawCalls, Stats.Triangles);
#ifndef NDEBUG
        // A GL error means a bug in a pass or here; each kind is reported once.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            WarnOnce(Problem::GlError, e,
                     [e] { return std::string("GL error during the frame: ") + Gl::ErrorName(e); });
#endif
    }

    /// The window's framebuffer with the game's area as the viewport; with bars beside the
    /// area, the scissor keeps clears (which ignore the viewport) inside it too.
    void BindScreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const ScreenRect area = Screen::GetViewport();
        glViewport(area.X, area.Y, area.Width, area.Height);
        if (Screen::IsLetterboxed()) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(area.X, area.Y, area.Width, area.Height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }

    /// The letterbox bars: the whole window in their colour, before the game's area is drawn.
    void ClearBars() {
        if (!Screen::IsLetterboxed()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, Screen::GetWindowWidth(), Screen::GetWindowHeight());
        const Color& c = Screen::GetBarColor();
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void ClearScreen() {
        BindScreen();
        // glClear obeys the write masks: with depth writes off the old depth would stay.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Gathers once per camera what its many draws need, so that matrices, light and environment
    // are not looked up again for each item.
    CameraFrame MakeFrame(const Camera& cam) {
        CameraFrame f;
        f.Cam = &cam;
        f.Width = cam.GetPixelWidth();
        f.Height = cam.GetPixelHeight();
        f.View = cam.GetViewMatrix();
        f.Projection = cam.GetProjectionMatrix();
        f.ViewProjection = f.Projection * f.View;
        const Transform& t = cam.GetTransform();
        f.Position = t.GetPosition();
        f.Right = t.GetRight();
        f.Up = t.GetUp();
        f.Forward = t.GetForward();
        // Projection[1][1] scales height to the range -1..1, and half the picture height turns
        // that into pixels. A perspective camera of 60 degrees gives 1.732 * 1080 * 0.5, about 935
        // pixels for a unit at depth 1; an orthographic one that shows 5 units above its centre
        // gives 0.2 * 540 = 108. abs covers a projection that flips the picture.
        f.PixelsPerUnit = std::abs(f.Projection[1][1]) * float(f.Height) * 0.5f;
        // This element is the share of view depth in clip w: nonzero for a perspective projection,
        // 0 for an orthographic one.
        f.Perspective = f.Projection[2][3] != 0;
        // DetailFor divides by this value, so it is kept above zero.
        f.Near = std::max(cam.NearClipPlane, 1e-3f);
        f.Env = RenderSettings::Resolve(TheScene);
        for (const Light* light : RenderWorld::Of(TheScene).Lights.Items()) {
            if (light->Type != LightType::Directional) continue;
            const Vector3 d = light->GetDirection();
            // The light's direction is the way it shines, so the vector towards it is the
            // opposite: (0, -1, 0) gives (0, 1, 0). A direction of almost no length cannot be
            // normalised and counts as light from above.
            f.ToLight = glm::length(d) > 1e-6f ? -glm::normalize(d) : Vector3{0, 1, 0};
            // A negative intensity counts as 0, so a light cannot take brightness away.
            f.LightColor = Vector3(light->Color.r, light->Color.g, light->Color.b) *
                           std::max(0.0f, light->Intensity);
            // Only the first directional light in the list is used.
            break;
        }
        return f;
    }

    /// The coarsest version of the renderer's mesh that looks the same from this camera.
    const MeshRef& DetailFor(const CameraFrame& f, const MeshRenderer& r, const Bounds& b) {
        const std::vector<MeshDetail>& details = r.SharedMesh->GetDetails();
        if (details.empty()) return r.SharedMesh;
        const Matrix4& m = r.GetTransform().GetLocalToWorldMatrix();
        // The length of a matrix column is the scale along that axis, whatever the rotation. The
        // largest one is the cautious choice: a mesh scaled by (1, 3, 1) may stray three times as
        // far as its unscaled error says.
        const float scale = std::max(
            {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
        float pixels = f.PixelsPerUnit * scale;
        if (f.Perspective) {
            // At the renderer's nearest depth, where it shows largest.
            const float depth = glm::dot(b.Center() - f.Position, f.Forward) - b.Radius();
            // When the camera is within or beside the bounding sphere, depth falls to zero or
            // below. The near distance then takes its place, which keeps the result positive and
            // large and so favours the finer mesh.
            pixels /= std::max(depth, f.Near);
        }
        const MeshRef* best = &r.SharedMesh;
        for (const MeshDetail& d : details) {
            // Relies on the details running from fine to coarse, as the walk ends at the first one
            // that strays too far. With 935 pixels per unit and a depth of 20, a unit covers 46.75
            // pixels: an error of 0.005 makes 0.23 pixels and is accepted, an error of 0.02 makes
            // 0.94 and ends the walk.
            if (d.Error * pixels > kMaxDetailErrorPixels) break;
            best = &d.Coarse;
        }
        // The reference leads into the renderer or its mesh, and the queue stores its address, so
        // neither may be changed until the item is drawn.
        return *best;
    }

    // The cheap tests come first: the layer mask, then the layer's own cull distance, and the six
    // planes last.
    bool Visible(const CameraFrame& f, const Frustum& frustum, int layer, const Bounds& b) {
        if (!f.Cam->CullingMask.Contains(layer)) return false;
        if (b.Distance(f.Position) > f.Cam->GetCullDistance(layer)) return false;
        return frustum.Sphere(b.Center(), b.Radius());
    }

    // Draws one camera's picture from clearing its target to its world passes. MakeFrame comes
    // first, as culling, detail choice and each draw read the frame it returns.
    void DrawCamera(const Camera& cam) {
        ++Stats.Cameras;
        const CameraFrame f = MakeFrame(cam);
        if (cam.TargetTexture) {
            GpuTexture* g = TextureFor(cam.TargetTexture);
            // Nothing can be drawn into an incomplete framebuffer; TextureFor gave the warning
            // when it made it.
            if (!g || !g->Complete) return;
            glBindFramebuffer(GL_FRAMEBUFFER, g->Fbo);
            // The scissor may still hold the letterbox area of the window, which would cut off
            // clears and drawing in a target of another size.
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, f.Width, f.Height);
        } else {
            BindScreen();
        }
        // The passes of the camera before may have left these masks off, and the clears below obey
        // them.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (cam.ClearFlags == CameraClearFlags::SolidColor) {
            const Color& bg = cam.BackgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.ClearFlags == CameraClearFlags::DepthOnly) {
            // The colour stays, so this camera lays its picture over what is there. With neither
            // of these two flags, depth stays as well.
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const Frustum frustum(f.ViewProjection);
        RenderWorld& world = RenderWorld::Of(TheScene);
        Opaque.clear();
        Transparent.clear();
        for (const MeshRenderer* r : world.Renderers.Items()) {
            if (!r->SharedMesh) continue;
            const Bounds b = r->GetWorldBounds();
            if (!Visible(f, frustum, r->GetGameObject().GetLayer(), b)) {
                ++Stats.MeshesCulled;
                // A culled renderer still has its mesh and texture uploaded.
                PrepareMesh(r->SharedMesh, r->GetDrawMaterial());
                continue;
            }
            const float d = glm::length(b.Center() - f.Position);
            // The renderer's own mesh goes up with all its versions, whichever is drawn.
            MeshFor(r->SharedMesh);
            const QueueItem item{ItemKind::Mesh,      r, d, r->SortOrder, r->GetInstanceId(),
                                 &DetailFor(f, *r, b)};
            (r->GetDrawMaterial().Transparent ? Transparent : Opaque).push_back(item);
        }
        for (const SkinnedRendererBase* r : world.Skinned.Items()) {
            if (!r->GetSkinMesh()) continue;
            const Bounds b = r->GetWorldBounds();
            if (!Visible(f, frustum, r->GetGameObject().GetLayer(), b)) {
                ++Stats.MeshesCulled;
                // Unlike a mesh renderer, a skinned one out of sight is not prepared here; SkinFor
                // uploads it when it is first drawn.
                continue;
            }
            const float d = glm::length(b.Center() - f.Position);
            const QueueItem item{ItemKind::Skinned, r, d, r->SortOrder, r->GetInstanceId()};
            (r->GetDrawMaterial().Transparent ? Transparent : Opaque).push_back(item);
        }
        // Particle systems and trails go into the transparent queue whatever their blend mode.
        // Each is sorted as a whole by the centre of its bounds; DrawParticles orders the
        // particles within a system.
        for (const ParticleSystem* p : world.Particles.Items()) {
            if (p->GetParticleCount() == 0) continue;
            const Bounds b = p->GetWorldBounds();
            if (!Visible(f, frustum, p->GetGameObject().GetLayer(), b)) continue;
            Transparent.push_back({ItemKind::Particles, p, glm::length(b.Center() - f.Position),
                                   p->SortOrder, p->GetInstanceId()});
        }
        for (const TrailRenderer* t : world.Trails.Items()) {
            if (t->GetPoints().empty()) continue;
            const Bounds b = t->GetWorldBounds();
            if (!Visible(f, frustum, t->GetGameObject().GetLayer(), b)) continue;
            Transparent.push_back({ItemKind::Trail, t, glm::length(b.Center() - f.Position),
                                   t->SortOrder, t->GetInstanceId()});
        }

        // Opaque near to far (the depth test then skips hidden pixels early).
        std::sort(Opaque.begin(), Opaque.end(), [](const QueueItem& a, const QueueItem& b) {
            // std::sort gives no fixed order to equal elements, so the id settles equal distances
            // and the order does not change from frame to frame.
            return a.Distance != b.Distance ? a.Distance < b.Distance : a.Id < b.Id;
        });
        if (PlainFrames) {
            // The plain frame ends here, before blending, shadows and world passes.
            DrawPlain(f);
            return;
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // The framebuffer's alpha stays as cleared: opaque output for screenshots.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        // The programs still hold the uniforms of the camera before. Forgetting the current one
        // makes UseLit set them again for this camera.
        Current = nullptr;
        for (const QueueItem& item : Opaque)
            DrawLitItem(f, item);

        glEnable(GL_BLEND);
        // From here on depth is tested but not written: opaque surfaces hide blended ones, but a
        // blended surface does not cut out another that is drawn after it.
        glDepthMask(GL_FALSE);
        // Shadows lie on opaque ground, so they go before the transparent items, which can then
        // blend over them.
        DrawShadows(f, frustum);

        std::sort(Transparent.begin(), Transparent.end(),
                  [](const QueueItem& a, const QueueItem& b) {
                      // SortOrder outranks distance. Within one order the farthest goes first,
                      // since blending needs what lies behind to be there already. Items of (order
                      // 0, distance 5), (0, 9) and (1, 20) are drawn as 9, 5, 20.
                      if (a.SortOrder != b.SortOrder) return a.SortOrder < b.SortOrder;
                      if (a.Distance != b.Distance) return a.Distance > b.Distance;
                      return a.Id < b.Id;
                  });
        // Alpha may be written again, because this blending keeps an opaque framebuffer opaque: a
        // source alpha of 0.3 over 1 gives 0.3 + 1 * 0.7 = 1.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        for (const QueueItem& item : Transparent) {
            // Set for each item, because FlushSprites may have left additive blending on for the
            // one before.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            switch (item.Kind) {
                case ItemKind::Mesh:
                case ItemKind::Skinned:
                    DrawLitItem(f, item);
                    break;
                case ItemKind::Particles:
                    DrawParticles(f, *static_cast<const ParticleSystem*>(item.Object));
                    break;
                case ItemKind::Trail:
                    DrawTrail(f, *static_cast<const TrailRenderer*>(item.Object));
                    break;
            }
        }

        RunWorldPasses(f);
        // World passes run without depth writes or culling and may change more, so the state for
        // opaque drawing is put back for the next camera.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    /// The bare frame: every mesh the frame would draw (skinned ones in their rest pose), in
    /// the same order, with one flat program and no blending, shadows, particles or passes.
    void DrawPlain(const CameraFrame& f) {
        if (!Plain) {
            std::string error;
            Plain =
                ShaderProgram::Create("Plain", {Shaders::kPlainVertex},
                                      {Shaders::kFragmentHeader, Shaders::kPlainFragment}, error);
            if (!Plain) {
                Log::Error("renderer: {}", error);
                // Going back to normal frames keeps the picture alive and stops the failed build,
                // with its error, from being repeated in each frame.
                PlainFrames = false;
                return;
            }
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        Plain->Use();
        const GLint mvp = Plain->Uniform("uModelViewProjection");
        const GLint color = Plain->Uniform("uColor");
        const auto draw = [&](const QueueItem& item) {
            GLuint vao = 0;
            GLsizei count = 0;
            Matrix4 model(1);
            Color c;
            if (item.Kind == ItemKind::Mesh) {
                const auto& r = *static_cast<const MeshRenderer*>(item.Object);
                GpuMesh* g = MeshFor(*item.Mesh);
                // A mesh that failed validation has no entry to draw; its warning was given at the
                // upload.
                if (!g) return;
                vao = g->Vao;
                count = g->Count;
                model = r.GetTransform().GetLocalToWorldMatrix();
                c = r.GetDrawMaterial().BaseColor;
            } else if (item.Kind == ItemKind::Skinned) {
                const auto& r = *static_cast<const SkinnedRendererBase*>(item.Object);
                const MeshRef mesh = r.GetSkinMesh();
                GpuSkin* g = mesh ? SkinFor(r, mesh) : nullptr;
                if (!g) return;
                vao = g->Vao;
                count = g->Count;
                model = r.GetTransform().GetLocalToWorldMatrix();
                c = r.GetDrawMaterial().BaseColor;
            } else {
                // Particles and trails have no mesh, so the bare frame leaves them out.
                return;
            }
            if (count == 0) return;
            // Multiplied here so that one matrix uniform per draw is enough.
            const Matrix4 m = f.ViewProjection * model;
            glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
            glUniform4f(color, c.r, c.g, c.b, 1);
            glBindVertexArray(vao);
            // The null pointer means offset 0 in the element buffer, which comes with the bound
            // vertex array.
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++Stats.DrawCalls;
            ++Stats.MeshesDrawn;
            Stats.Triangles += count / 3;
        };
        for (const QueueItem& item : Opaque)
            draw(item);
        for (const QueueItem& item : Transparent)
            draw(item);
        glBindVertexArray(0);
    }

    /// Uploads what a renderer out of sight will draw, so that nothing goes up to the GPU in
    /// the frame it comes into view: a level's objects are on the GPU by its first frame.
    void PrepareMesh(const MeshRef& mesh, const Material& m) {
        MeshFor(mesh);
        TextureName(m.MainTexture);
    }

    // [SECTION] Opaque meshes

    void SetFog(ShaderProgram& p, const CameraFrame& f) {
        glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(f.Position));
        // Packs three values into one uniform: start, end and 1 or 0 for fog on or off. The
        // defaults give (30, 150, 0, 0).
        glUniform4f(p.Uniform("uFog"), f.Env.FogStart, f.Env.FogEnd, f.Env.Fog ? 1.0f : 0.0f, 0);
        glUniform3f(p.Uniform("uFogColor"), f.Env.FogColor.r, f.Env.FogColor.g, f.Env.FogColor.b);
    }

    /// Binds a lit program (plain or skinned) with the camera's uniforms, once per run of
    /// items that use it.
    void UseLit(const CameraFrame& f, ShaderProgram& p) {
        // Valid only while Current is kept truthful: DrawCamera clears it for a new camera, and
        // FlushSprites clears it after binding the sprite program.
        if (Current == &p) return;
        Current = &p;
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(f.ViewProjection));
        glUniform3fv(p.Uniform("uToLight"), 1, glm::value_ptr(f.ToLight));
        glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(f.LightColor));
        glUniform3f(p.Uniform("uAmbientSky"), f.Env.AmbientSky.r, f.Env.AmbientSky.g,
                    f.Env.AmbientSky.b);
        glUniform3f(p.Uniform("uAmbientGround"), f.Env.AmbientGround.r, f.Env.AmbientGround.g,
                    f.Env.AmbientGround.b);
        SetFog(p, f);
        glUniform1i(p.Uniform("uTexture"), 0);
    }

    // The index into Lit and Skinned. A textured mesh with vertex colours gives 1 | 2 = 3; the
    // constructor builds the programs by the same two bits, so both places must change together.
    static int Variant(const Material& m, const GpuMesh& g) {
        return (m.MainTexture ? 1 : 0) | (g.Colored ? 2 : 0);
    }

    // Fetches the GPU copy, picks the program variant, binds it and then draws. UseLit must
    // precede the draw methods, since glUniform calls act on the program in use.
    void DrawLitItem(const CameraFrame& f, const QueueItem& item) {
        if (item.Kind == ItemKind::Skinned) {
            const auto& r = *static_cast<const SkinnedRendererBase*>(item.Object);
            const MeshRef mesh = r.GetSkinMesh();
            GpuSkin* g = mesh ? SkinFor(r, mesh) : nullptr;
            // Null means there is no mesh or that it failed validation; a count of 0 is a valid
            // mesh without triangles.
            if (!g || g->Count == 0) return;
            ShaderProgram& p = *Skinned[Variant(r.GetDrawMaterial(), *g)];
            UseLit(f, p);
            DrawSkinned(f, r, *g, p);
        } else {
            const auto& r = *static_cast<const MeshRenderer*>(item.Object);
            // Uses the version DetailFor chose, which may be coarser than the renderer's own mesh.
            GpuMesh* g = MeshFor(*item.Mesh);
            if (!g || g->Count == 0) return;
            ShaderProgram& p = *Lit[Variant(r.GetDrawMaterial(), *g)];
            UseLit(f, p);
            DrawMesh(f, r, *g, p);
        }
    }

    void DrawMesh(const CameraFrame& f, const MeshRenderer& r, const GpuMesh& g, ShaderProgram& p) {
        const Matrix4& model = r.GetTransform().GetLocalToWorldMatrix();
        const glm::mat3 linear(model);
        // Keeps normals upright on the surface under uneven scale. With a scale of (2, 1, 1), the
        // normal (1, 1, 0) must become (0.5, 1, 0) in direction; the model matrix itself would
        // make it (2, 1, 0).
        const glm::mat3 normalMatrix = glm::inverseTranspose(linear);
        glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        SetMaterial(f, p, r.GetDrawMaterial());
        // A mirroring scale turns the triangles round.
        glFrontFace(glm::determinant(linear) < 0 ? GL_CW : GL_CCW);
        glBindVertexArray(g.Vao);
        glDrawElements(GL_TRIANGLES, g.Count, GL_UNSIGNED_INT, nullptr);
        ++Stats.DrawCalls;
        ++Stats.MeshesDrawn;
        Stats.Triangles += g.Count / 3;
    }

    // Sets no uModel: the placing of the vertices is left to the bone matrices.
    void DrawSkinned(const CameraFrame& f, const SkinnedRendererBase& r, const GpuSkin& g,
                     ShaderProgram& p) {
        const std::vector<Matrix4>& bones = r.GetSkinMatrices();
        // The calls to front() below need at least one bone, and the upper limit is the one the
        // skinned shader is built for. The warning is keyed by the renderer, as the same mesh may
        // be fine on another one.
        if (bones.empty() || bones.size() > std::size_t(Shaders::kSkinnedMaxBones)) {
            WarnOnce(Problem::Bones, r.GetInstanceId(), [&] {
                return r.Describe() + " is not drawn: " + std::to_string(bones.size()) +
                       " bones (1.." + std::to_string(Shaders::kSkinnedMaxBones) + ")";
            });
            return;
        }
        // The matrices lie one after another in the vector, so the whole set goes up in a single
        // call from the address of the first.
        glUniformMatrix4fv(p.Uniform("uBones"), static_cast<GLsizei>(bones.size()), GL_FALSE,
                           glm::value_ptr(bones.front()));
        SetMaterial(f, p, r.GetDrawMaterial());
        // A draw call has one winding for all its triangles, so the first bone speaks for the
        // skeleton: if it mirrors, the front faces run clockwise.
        glFrontFace(glm::determinant(glm::mat3(bones.front())) < 0 ? GL_CW : GL_CCW);
        glBindVertexArray(g.Vao);
        glDrawElements(GL_TRIANGLES, g.Count, GL_UNSIGNED_INT, nullptr);
        ++Stats.DrawCalls;
        ++Stats.MeshesDrawn;
        Stats.Triangles += g.Count / 3;
    }

    void SetMaterial(const CameraFrame& f, ShaderProgram& p, const Material& m) {
        glUniform4f(p.Uniform("uBaseColor"), m.BaseColor.r, m.BaseColor.g, m.BaseColor.b,
                    m.BaseColor.a);
        glUniform3f(p.Uniform("uEmission"), m.Emission.r, m.Emission.g, m.Emission.b);
        glUniform1i(p.Uniform("uUnlit"), m.Unlit ? 1 : 0);
        glUniform1i(p.Uniform("uFogged"), m.Fog ? 1 : 0);
        glUniform1f(p.Uniform("uSmoothness"), std::clamp(m.Smoothness, 0.0f, 1.0f));
        // Without a texture, Variant picks a program that does not sample one, so whatever is
        // still bound does no harm.
        if (m.MainTexture) {
            glUniform4f(p.Uniform("uUvTransform"), m.TextureScale.x, m.TextureScale.y,
                        m.TextureOffset.x, m.TextureOffset.y);
            // The argument is evaluated first. An upload inside it may bind a texture, and this
            // bind then settles which one is sampled.
            glBindTexture(GL_TEXTURE_2D, SampledTexture(f, m.MainTexture));
        }
        // Set either way, because the state of the item before, or of the sprites, is still in
        // force.
        if (m.DoubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    // [SECTION] Sprites: shadows, particles, trails

    void Push(const Vector3& p, float u, float v, const Color& c) {
        Sprites.push_back({{p.x, p.y, p.z}, {u, v}, Rgba8::FromColor(c)});
    }

    // Two triangles, bl-br-tr and bl-tr-tl. Sprites are drawn without an index buffer, so the two
    // shared corners are stored twice and a quad takes six vertices.
    void PushQuad(const Vector3& bl, const Vector3& br, const Vector3& tr, const Vector3& tl,
                  const Color& c) {
        Push(bl, 0, 0, c);
        Push(br, 1, 0, c);
        Push(tr, 1, 1, c);
        Push(bl, 0, 0, c);
        Push(tr, 1, 1, c);
        Push(tl, 0, 1, c);
    }

    // Draws all collected sprites in one call and empties the list, so everything pushed since the
    // last flush shares one shape, texture and blend mode. Callers fill Sprites first and need no
    // cleanup after.
    void FlushSprites(const CameraFrame& f, int shape, bool additive, bool fogFadesAlpha,
                      const TextureRef& texture) {
        if (Sprites.empty()) return;
        ShaderProgram& p = *Sprite;
        p.Use();
        // The sprite program has replaced the lit one, so the next lit item has to bind its
        // program again.
        Current = nullptr;
        glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(f.ViewProjection));
        SetFog(p, f);
        glUniform1i(p.Uniform("uTexture"), 0);
        glUniform1i(p.Uniform("uShape"), shape);
        glUniform1i(p.Uniform("uFogFadesAlpha"), fogFadesAlpha ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, SampledTexture(f, texture));
        // Additive blending adds the colour weighted by its alpha and leaves the framebuffer's
        // alpha alone (factors 0 and 1).
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        // A ribbon or a flat quad can turn either side to the camera.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(SpriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, SpriteVbo);
        // A new store for each flush, so the driver need not wait until the GPU has finished
        // reading the sprites of the flush before.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(Sprites.size() * sizeof(SpriteVertex)), Sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(Sprites.size()));
        ++Stats.DrawCalls;
        Stats.Triangles += static_cast<int>(Sprites.size() / 3);
        // Keeps the capacity, so later flushes of similar size allocate nothing.
        Sprites.clear();
    }

    void DrawShadows(const CameraFrame& f, const Frustum& frustum) {
        Sprites.clear();
        for (const BlobShadow* s : RenderWorld::Of(TheScene).Shadows.Items()) {
            const auto place = s->GetPlacement();
            // Without a placement there is nowhere to put the shadow in this frame.
            if (!place) continue;
            // The small lift and the polygon offset below both keep the shadow from flickering
            // through ground at the same height.
            const Vector3 c = place->Center + Vector3{0, 0.01f, 0};
            const float r = place->Radius;
            // A box with no height, r to each side: a radius of 2 at the origin spans -2..2 in x
            // and z.
            const Bounds b{c - Vector3{r, 0, r}, c + Vector3{r, 0, r}};
            if (!Visible(f, frustum, s->GetGameObject().GetLayer(), b)) continue;
            PushQuad(c + Vector3{-r, 0, -r}, c + Vector3{r, 0, -r}, c + Vector3{r, 0, r},
                     c + Vector3{-r, 0, r}, Color{0, 0, 0, place->Opacity});
        }
        if (Sprites.empty()) return;
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the shadow towards the camera in the depth test only: the first
        // grows with the slope of the surface, the second is a fixed small step.
        glPolygonOffset(-1.0f, -2.0f);
        FlushSprites(f, Shaders::kShadow, false, true, nullptr);
        // Switched off again, or it would shift the transparent meshes drawn next.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void DrawParticles(const CameraFrame& f, const ParticleSystem& ps) {
        const auto& particles = ps.GetParticles();
        const bool additive = ps.Blend == ParticleBlend::Additive;
        ParticleOrder.clear();
        // Depth is measured along the view direction, not as a distance, which suits quads that
        // lie parallel to the picture plane. It is paired with the index, so sorting leaves the
        // system's own array alone.
        for (std::size_t i = 0; i < particles.size(); ++i)
            ParticleOrder.push_back(
                {glm::dot(ps.WorldPositionOf(particles[i]) - f.Position, f.Forward), i});
        // Additive sprites add up in any order; blended ones go far to near.
        if (!additive)
            std::sort(ParticleOrder.begin(), ParticleOrder.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
        Sprites.clear();
        for (const auto& [depth, i] : ParticleOrder) {
            const Particle& p = particles[i];
            const Vector3 c = ps.WorldPositionOf(p);
            const float h = ps.SizeOf(p) * 0.5f;
            const Vector2 aspect = ps.AspectOf(p);
            // The quad's half axes, turned by the particle's rotation in the view plane.
            const float a = p.Rotation * Math::Deg2Rad;
            // At 90 degrees across becomes Up and along becomes -Right, a quarter turn
            // counterclockwise in the picture.
            const Vector3 across = f.Right * std::cos(a) + f.Up * std::sin(a);
            const Vector3 along = f.Up * std::cos(a) - f.Right * std::sin(a);
            // A size of 2 with an aspect of (1, 0.5) gives h = 1 and half axes of 1 and 0.5, a
            // quad 2 wide and 1 high.
            const Vector3 r = across * (h * aspect.x), u = along * (h * aspect.y);
            PushQuad(c - r - u, c + r - u, c + r + u, c - r + u, ps.ColorOf(p));
        }
        // Adds up over the cameras: a system seen by two of them counts twice.
        Stats.Particles += static_cast<int>(particles.size());
        // Soft serves for any sprite kind that is not one of the two tested below.
        int shape = Shaders::kSoft;
        if (ps.Sprite == ParticleSprite::Circle) shape = Shaders::kCircle;
        if (ps.Sprite == ParticleSprite::Square) shape = Shaders::kSquare;
        FlushSprites(f, shape, additive, additive, ps.Texture);
    }

    void DrawTrail(const CameraFrame& f, const TrailRenderer& t) {
        t.GetStrip(Strip);
        // A ribbon needs two points to have a segment.
        if (Strip.size() < 2) return;
        const std::size_t n = Strip.size();
        // The ribbon's edges across point i, facing the camera.
        struct Edge {
            Vector3 Left, Right;
            Color Tint;
            float Along;
        };
        auto edge = [&](std::size_t i) {
            const Vector3 p = Strip[i].Position;
            // The direction runs from the point before to the point after, which smooths the
            // bends. At the ends the point itself stands in for the missing neighbour: of 5
            // points, the first uses 1 - 0 and the last 4 - 3.
            const Vector3 tangent =
                Strip[std::min(i + 1, n - 1)].Position - Strip[i > 0 ? i - 1 : 0].Position;
            // At right angles to both the ribbon and the line of sight, so the ribbon turns its
            // full width to the camera.
            Vector3 side = glm::cross(tangent, f.Position - p);
            // The product vanishes where the ribbon runs straight at the camera or its points
            // coincide; the camera's right is then used, as a zero vector cannot be normalised.
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : f.Right;
            const float age = t.AgeFraction(Strip[i]);
            // Half the width at this age: from 0.4 to 0, a point of age 0.5 has a width of 0.2 and
            // lies 0.1 to each side.
            const float w = Math::Lerp(t.StartWidth, t.EndWidth, age) * 0.5f;
            return Edge{p - side * w, p + side * w, Math::Lerp(t.StartColor, t.EndColor, age),
                        1 - age};
        };
        Sprites.clear();
        // Each edge is computed once and handed on to the next segment, so neighbours meet without
        // a gap. n points give n - 1 quads: 5 points make 24 vertices.
        Edge a = edge(0);
        for (std::size_t i = 1; i < n; ++i) {
            const Edge b = edge(i);
            Push(a.Left, a.Along, 0, a.Tint);
            Push(a.Right, a.Along, 1, a.Tint);
            Push(b.Right, b.Along, 1, b.Tint);
            Push(a.Left, a.Along, 0, a.Tint);
            Push(b.Right, b.Along, 1, b.Tint);
            Push(b.Left, b.Along, 0, b.Tint);
            a = b;
        }
        const bool additive = t.Blend == ParticleBlend::Additive;
        FlushSprites(f, Shaders::kRibbon, additive, additive, nullptr);
    }

    // [SECTION] Passes

    template <typename Ctx>
    void RunPasses(const std::vector<PassRef>& passes, const Ctx& ctx) {
        constexpr bool overlay = std::is_same_v<Ctx, OverlayContext>;
        // A pass may add or remove passes: the walk goes over a copy of the list, skipping
        // passes removed on the way; the copy keeps a pass that removes itself alive until it
        // returns.
        Running.assign(passes.begin(), passes.end());
        for (const PassRef& pass : Running) {
            if (pass->Removed) continue;
            // A pass that throws is logged and the walk goes on, so one failing pass does not cost
            // the others their turn. Only exceptions derived from std::exception are caught.
            try {
                // Must be if constexpr: each callback accepts just its own context type, so the
                // other branch would not compile.
                if constexpr (overlay)
                    pass->Overlay(ctx);
                else
                    pass->World(ctx);
            } catch (const std::exception& e) {
                Log::Error("{} pass \"{}\" failed: {}", overlay ? "overlay" : "world", pass->Name,
                           e.what());
            }
        }
        // Lets go of the passes, so a removed one is freed here, while the vector keeps its
        // capacity for the next walk.
        Running.clear();
    }

    void RunWorldPasses(const CameraFrame& f) {
        if (WorldPasses.empty()) return;
        const WorldPassContext ctx{Owner,      *f.Cam,  f.View,  f.Projection, f.ViewProjection,
                                   f.Position, f.Width, f.Height};
        auto state = [] {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
        };
        // Set once for the whole walk and not before each pass, so a pass that changes this state
        // hands the change on to the next one.
        state();
        RunPasses(WorldPasses, ctx);
    }

    void RunOverlayPasses() {
        // The last camera may have drawn into a render target, so the window has to be bound
        // again.
        BindScreen();
        const int w = Screen::GetWidth(), h = Screen::GetHeight();
        // Overlays cover each other by their order in the list, not by depth.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (OverlayPasses.empty()) return;
        RunPasses(OverlayPasses, OverlayContext{Owner, w, h});
    }

    PassId AddPass(std::vector<PassRef>& list, Pass pass) {
        pass.Id = NextPass++;
        // Finds the first pass with a greater order, so passes of equal order run as they were
        // added: a new pass of order 10 in a list of 0, 10, 20 goes between 10 and 20.
        auto at = std::upper_bound(list.begin(), list.end(), pass.Order,
                                   [](int order, const PassRef& p) { return order < p->Order; });
        // The id is read from the inserted pass, since the local one has been moved from.
        return (*list.insert(at, std::make_shared<Pass>(std::move(pass))))->Id;
    }
};

// [SECTION] Public side

RenderSystem::RenderSystem(Scene& scene) : _impl(std::make_unique<Impl>(scene, *this)) {
    Impl& s = *_impl;
    if (!Gl::IsReady()) {
        Log::Error("renderer: no GL context; nothing will be drawn");
        // Ready stays false, which turns rendering, texture handles and read-back into early
        // returns.
        return;
    }
    s.Generation = Gl::ContextGeneration();
    std::string error;
    using namespace Shaders;
    bool built = true;
    // Every variant is built now: none is compiled in the middle of a level.
    for (int v = 0; v < 4 && built; ++v) {
        // The same defines go into the vertex and the fragment stage, so both agree on the
        // variant; v = 3 gets both of them.
        const char* textured = (v & 1) ? kTexturedDefine : "";
        const char* colored = (v & 2) ? kVertexColorsDefine : "";
        s.Lit[v] =
            ShaderProgram::Create("Lit", {kVertexHeader, textured, colored, kLitVertex},
                                  {kFragmentHeader, textured, colored, kFog, kLitFragment}, error);
        if (s.Lit[v])
            s.Skinned[v] = ShaderProgram::Create(
                "Skinned", {kVertexHeader, textured, colored, kSkinnedVertex},
                {kFragmentHeader, textured, colored, kFog, kLitFragment}, error);
        // The first failure ends the loop, so error still holds its message when it is logged
        // below.
        built = s.Lit[v] && s.Skinned[v];
    }
    if (built)
        s.Sprite = ShaderProgram::Create("Sprite", {kSpriteVertex},
                                         {kFragmentHeader, kFog, kSpriteFragment}, error);
    if (!built || !s.Sprite) {
        Log::Error("renderer: {}", error);
        return;
    }
    glGenVertexArrays(1, &s.SpriteVao);
    glGenBuffers(1, &s.SpriteVbo);
    glBindVertexArray(s.SpriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.SpriteVbo);
    // Texture coordinates and colour use the same attribute numbers, 2 and 3, as in the mesh
    // layout.
    Gl::SetVertexLayout(sizeof(SpriteVertex),
                        {{0, 3, GL_FLOAT, offsetof(SpriteVertex, P)},
                         {2, 2, GL_FLOAT, offsetof(SpriteVertex, Uv)},
                         {3, 4, GL_UNSIGNED_BYTE, offsetof(SpriteVertex, C), true}});
    // Unbound so that a later element buffer binding cannot end up in the sprite array.
    glBindVertexArray(0);
    s.Ready = true;
}

// The cached GL names are plain numbers and are freed by hand here; the shader programs are held
// by unique_ptr and go with Impl.
RenderSystem::~RenderSystem() {
    Impl& s = *_impl;
    if (!s.Alive()) return;  // the context went first: its objects went with it
    for (auto& [id, g] : s.Meshes)
        s.ReleaseMesh(g);
    for (auto& [id, g] : s.Skins)
        s.ReleaseSkin(g);
    for (auto& [id, g] : s.Textures)
        s.ReleaseTexture(g);
    if (s.SpriteVao) glDeleteVertexArrays(1, &s.SpriteVao);
    if (s.SpriteVbo) glDeleteBuffers(1, &s.SpriteVbo);
}

bool RenderSystem::IsReady() const {
    return _impl->Ready;
}

void RenderSystem::OnRender() {
    // What moves in fixed steps is drawn where it is between its last two steps.
    StepInterpolation* interpolation = _impl->TheScene.GetSystem<StepInterpolation>();
    // BeginDraw and EndDraw must enclose the drawing as a pair. A scene without this system is
    // drawn as it stands.
    if (interpolation) interpolation->BeginDraw(Time::FixedStepFraction());
    Render();
    if (interpolation) interpolation->EndDraw();
}

// Draws the transforms as they are; the interpolation between fixed steps is added only by
// OnRender.
void RenderSystem::Render() {
    _impl->Render();
}

RenderSystem::PassId RenderSystem::AddOverlayPass(std::string name, int order,
                                                  std::function<void(const OverlayContext&)> draw) {
    return _impl->AddPass(_impl->OverlayPasses,
                          Pass{0, std::move(name), order, std::move(draw), {}});
}

RenderSystem::PassId RenderSystem::AddWorldPass(std::string name, int order,
                                                std::function<void(const WorldPassContext&)> draw) {
    return _impl->AddPass(_impl->WorldPasses, Pass{0, std::move(name), order, {}, std::move(draw)});
}

// Looks through both lists, since the id alone does not tell the kind of pass. Returns false for
// an id that is unknown or already removed.
bool RenderSystem::RemovePass(PassId id) {
    for (auto* list : {&_impl->OverlayPasses, &_impl->WorldPasses}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [id](const PassRef& p) { return p->Id == id; });
        if (it != list->end()) {
            (*it)->Removed = true;
            // Takes the pass off the list at once; a walk under way has its own copy and skips the
            // pass by the mark set above.
            list->erase(it);
            return true;
        }
    }
    return false;
}

// Waits until the GPU has carried out all commands given so far.
void RenderSystem::Finish() {
    if (_impl->Alive()) glFinish();
}

// Takes effect at the next camera drawn, and falls back to false by itself if the plain program
// cannot be built.
void RenderSystem::SetPlainFrames(bool on) {
    _impl->PlainFrames = on;
}

// Refers to the live counters, which the next Render resets; copy them to keep the numbers of a
// frame.
const RenderStats& RenderSystem::GetStats() const {
    return _impl->Stats;
}

// Returns 0 when there is nothing to show, and may upload the texture on the way. A render target
// gets a new name when its size changes, so ask for the handle at each use and do not store it.
unsigned RenderSystem::GetTextureHandle(const TextureRef& texture) {
    if (!texture || !_impl->Ready || !_impl->Alive()) return 0;
    return _impl->TextureName(texture);
}

// [SECTION] Read-back

PixelImage RenderSystem::ReadScreen() {
    if (!_impl->Ready || !_impl->Alive()) return {};
    // The window as shown, bars and all.
    PixelImage img(Screen::GetWindowWidth(), Screen::GetWindowHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are written without padding, to match an image of four bytes per pixel. GL delivers the
    // bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.GetWidth(), img.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 img.Pixels().data());
    return img;
}

PixelImage RenderSystem::ReadTexture(const TextureRef& target) {
    if (!target || !target->IsRenderTarget() || !_impl->Ready || !_impl->Alive()) return {};
    // May create the target if no camera has drawn into it yet; its contents are undefined in that
    // case.
    GpuTexture* g = _impl->TextureFor(target);
    if (!g || !g->Complete) return {};
    PixelImage img(g->Width, g->Height);
    glBindFramebuffer(GL_FRAMEBUFFER, g->Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g->Width, g->Height, GL_RGBA, GL_UNSIGNED_BYTE, img.Pixels().data());
    // Puts the window's framebuffer back, so that later drawing does not land in the target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

}  // namespace Engine
