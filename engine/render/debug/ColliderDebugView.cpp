/*
 * Draws physics colliders as coloured lines. The constructor builds the GL objects and registers a
 * world pass; from then on each pass calls Draw, which asks the physics world for its colliders,
 * has AppendWireframe turn each shape into point pairs, and uploads the lot as one line list.
 * Nothing is kept between passes except the storage of the two lists. The GL objects belong to one
 * context generation, and both drawing and deletion check it first.
 */
#include "engine/render/debug/ColliderDebugView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GL.h"
#include "engine/render/PixelImage.h"
#include "engine/render/ShaderProgram.h"

namespace Engine {

namespace {

// Positions arrive in world space, so there is no model matrix. The two locations match the layout
// set in the constructor.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The constructor describes this layout to GL by offset, so a change here needs the same change
// there.
struct LineVertex {
    float P[3];
    Rgba8 C;
};

/// A circle (or an arc from `from` to `to` radians) around `centre` in the plane of `u`, `v`.
void Arc(const Vector3& centre, const Vector3& u, const Vector3& v, float radius, float from,
         float to, std::vector<Vector3>& lines) {
    // The step count follows the angle: 32 segments for a full circle, 16 for a half, and at least
    // 2 for a tiny arc.
    const int n = std::max(2, static_cast<int>(std::ceil(ColliderDebugView::kCircleSegments *
                                                         (to - from) / Math::TwoPi)));
    auto at = [&](int i) {
        // Each angle comes from the index and not from a running sum, so errors do not build up
        // and the last point lands on `to`.
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
        return centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    };
    // GL_LINES takes separate pairs, so each inner point goes in twice: n segments make 2n points.
    for (int i = 0; i < n; ++i) {
        lines.push_back(at(i));
        lines.push_back(at(i + 1));
    }
}

}  // namespace

// The GL side of the view. Vertices is kept here so that its storage serves every pass.
struct ColliderDebugView::Gpu {
    std::uint64_t Generation = 0;
    std::unique_ptr<ShaderProgram> Program;
    GLuint Vao = 0, Vbo = 0;
    std::vector<LineVertex> Vertices;

    // False when the program was never built or the context has been replaced since. The names in
    // Vao and Vbo then mean nothing in the current context and must be neither drawn with nor
    // deleted.
    bool Alive() const { return Program && Gl::IsReady() && Gl::ContextGeneration() == Generation; }
};

// Appends without clearing, so shapes can be gathered in one list; Draw clears its own. The
// columns of the rotation serve as the shape's axes, which puts the results straight into world
// space.
void ColliderDebugView::AppendWireframe(const ColliderShape& s, std::vector<Vector3>& lines) {
    const Vector3 ax[3] = {s.Rotation * Vector3{1, 0, 0}, s.Rotation * Vector3{0, 1, 0},
                           s.Rotation * Vector3{0, 0, 1}};
    switch (s.Type) {
        case ColliderShapeType::Box: {
            const Vector3 e[3] = {ax[0] * s.HalfExtents.x, ax[1] * s.HalfExtents.y,
                                  ax[2] * s.HalfExtents.z};
            // Each edge runs along one axis, at one of four sign pairs on the other two.
            for (int a = 0; a < 3; ++a) {
                // For a = 0 the edges run along x, at the four sign pairs of y and z. Three axes
                // make 12 edges, or 24 points.
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                for (float sb : {-1.0f, 1.0f})
                    for (float sc : {-1.0f, 1.0f}) {
                        const Vector3 mid = s.Center + e[b] * sb + e[c] * sc;
                        lines.push_back(mid - e[a]);
                        lines.push_back(mid + e[a]);
                    }
            }
            break;
        }
        case ColliderShapeType::Sphere:
            for (int a = 0; a < 3; ++a)
                Arc(s.Center, ax[(a + 1) % 3], ax[(a + 2) % 3], s.Radius, 0, Math::TwoPi, lines);
            break;
        case ColliderShapeType::Capsule: {
            // The axis indexes ax, so a value out of range is brought to the nearest valid one.
            const int axis = std::clamp(s.Axis, 0, 2);
            const Vector3 along = ax[axis];
            const Vector3 u = ax[(axis + 1) % 3], v = ax[(axis + 2) % 3];
            // Height includes both caps. Height 2 and radius 0.5 put the cap centres 0.5 from the
            // middle; a height below twice the radius gives 0, and the capsule is drawn as a
            // sphere.
            const float half = std::max(0.0f, 0.5f * s.Height - s.Radius);
            const float r = s.Radius;
            for (float side : {-1.0f, 1.0f}) {
                // Arcs from 0 to pi stay on the positive side of their second direction, so `along
                // * side` makes each cap bulge outward.
                const Vector3 c = s.Center + along * (half * side);
                Arc(c, u, v, r, 0, Math::TwoPi, lines);
                // The cap: half circles over the end, in the two planes through the axis.
                Arc(c, u, along * side, r, 0, Math::Pi, lines);
                Arc(c, v, along * side, r, 0, Math::Pi, lines);
            }
            // The four side lines start and end where the cap arcs meet the rings.
            for (const Vector3& d : {u, -u, v, -v}) {
                lines.push_back(s.Center - along * half + d * r);
                lines.push_back(s.Center + along * half + d * r);
            }
            break;
        }
        case ColliderShapeType::Cylinder: {
            const int axis = std::clamp(s.Axis, 0, 2);
            const Vector3 along = ax[axis];
            const Vector3 u = ax[(axis + 1) % 3], v = ax[(axis + 2) % 3];
            // Here the height is the whole length, with no radius taken off as for the capsule.
            const float half = 0.5f * s.Height;
            for (float side : {-1.0f, 1.0f})
                Arc(s.Center + along * (half * side), u, v, s.Radius, 0, Math::TwoPi, lines);
            for (const Vector3& d : {u, -u, v, -v}) {
                lines.push_back(s.Center - along * half + d * s.Radius);
                lines.push_back(s.Center + along * half + d * s.Radius);
            }
            break;
        }
    }
}

ColliderDebugView& ColliderDebugView::Attach(Scene& scene, RenderSystem& renderer) {
    return scene.GetOrAddSystem<ColliderDebugView>(scene, renderer);
}

ColliderDebugView::ColliderDebugView(Scene& scene, RenderSystem& renderer)
    : _scene(scene), _renderer(renderer), _gpu(std::make_unique<Gpu>()) {
    // Without GL, or when the program fails below, the view still exists but has no pass and draws
    // nothing.
    if (!Gl::IsReady()) return;
    std::string error;
    _gpu->Generation = Gl::ContextGeneration();
    _gpu->Program = ShaderProgram::Create("Collider lines", kVertex, kFragment, error);
    if (!_gpu->Program) {
        Log::Error("collider view: {}", error);
        return;
    }
    glGenVertexArrays(1, &_gpu->Vao);
    glGenBuffers(1, &_gpu->Vbo);
    glBindVertexArray(_gpu->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _gpu->Vbo);
    // The vertex array records the buffer bound at this moment, so both binds have to come first.
    Gl::SetVertexLayout(sizeof(LineVertex),
                        {{0, 3, GL_FLOAT, offsetof(LineVertex, P)},
                         {1, 4, GL_UNSIGNED_BYTE, offsetof(LineVertex, C), true}});
    glBindVertexArray(0);
    // The callback holds `this`, so the destructor must take the pass away before the object goes.
    _pass = renderer.AddWorldPass("collider view", kPassOrder,
                                  [this](const WorldPassContext& ctx) { Draw(ctx); });
}

ColliderDebugView::~ColliderDebugView() {
    if (_pass) _renderer.RemovePass(_pass);
    if (_gpu->Alive()) {
        if (_gpu->Vao) glDeleteVertexArrays(1, &_gpu->Vao);
        if (_gpu->Vbo) glDeleteBuffers(1, &_gpu->Vbo);
    }
}

void ColliderDebugView::Draw(const WorldPassContext& ctx) {
    // Reset ahead of the early returns, so a hidden view reports 0. With several cameras the count
    // is the last pass's, not a sum.
    _drawn = 0;
    if (!Visible || !_gpu->Alive()) return;
    const PhysicsWorld* world = _scene.GetSystem<PhysicsWorld>();
    if (!world) return;
    std::vector<LineVertex>& verts = _gpu->Vertices;
    verts.clear();
    for (const Collider* c : world->GetColliders()) {
        _lines.clear();
        AppendWireframe(c->GetWorldShape(), _lines);
        const Color& k = c->IsTrigger() ? TriggerColor : SolidColor;
        // The colour is converted once per collider and copied to each of its points.
        const LineVertex proto{{0, 0, 0}, Rgba8::FromColor(k)};
        for (const Vector3& p : _lines) {
            LineVertex v = proto;
            v.P[0] = p.x;
            v.P[1] = p.y;
            v.P[2] = p.z;
            verts.push_back(v);
        }
        ++_drawn;
    }
    if (verts.empty()) return;
    ShaderProgram& p = *_gpu->Program;
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(ctx.ViewProjection));
    glBindVertexArray(_gpu->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _gpu->Vbo);
    // The whole buffer is replaced on each pass, since the points are computed anew and their
    // number may change.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(LineVertex)),
                 verts.data(), GL_STREAM_DRAW);
    // Colliders sit on their meshes' surfaces: drawn without the depth test they neither
    // flicker against them nor hide inside them.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
    // Switched on without asking for the earlier state, so the pass always leaves the depth test
    // enabled.
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace Engine
