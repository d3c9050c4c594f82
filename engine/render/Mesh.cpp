/*
 * Holds mesh geometry on the CPU and loads it from JSON. Every geometry setter ends in Changed,
 * which drops the coarser details, raises the version and rebuilds the bounds, so these follow the
 * arrays. The loader either builds a primitive or reads explicit arrays, checks them with Validate
 * and only then fills in missing normals.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Primitives.h"

namespace Engine {

namespace {
// Ids start at 1, and the atomic counter gives distinct ones even to meshes built on different
// threads at once.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}

// A copy is a new mesh: it takes a fresh id, starts again at version 1 and leaves the details
// behind.
Mesh::Mesh(const Mesh& other)
    : _positions(other._positions),
      _normals(other._normals),
      _uvs(other._uvs),
      _colors(other._colors),
      _indices(other._indices),
      _bounds(other._bounds),
      _id(NextMeshId()) {}

// Unlike the copy constructor, this keeps the target's id and raises its version, since it is the
// same mesh with new contents.
Mesh& Mesh::operator=(const Mesh& other) {
    // Without this return, self-assignment would still drop the details and raise the version.
    if (this == &other) return *this;
    _positions = other._positions;
    _normals = other._normals;
    _uvs = other._uvs;
    _colors = other._colors;
    _indices = other._indices;
    Changed();
    return *this;
}

void Mesh::SetPositions(std::vector<Vector3> positions) {
    _positions = std::move(positions);
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    _normals = std::move(normals);
    Changed();
}
void Mesh::SetUvs(std::vector<Vector2> uvs) {
    _uvs = std::move(uvs);
    Changed();
}
void Mesh::SetColors(std::vector<Color> colors) {
    _colors = std::move(colors);
    Changed();
}
void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    _indices = std::move(indices);
    Changed();
}

// Lengths aren't checked here; Validate does that. Replacing arrays of differing length through
// the single setters passes through states that Validate rejects.
void Mesh::Set(std::vector<Vector3> positions, std::vector<Vector3> normals,
               std::vector<Vector2> uvs, std::vector<std::uint32_t> indices,
               std::vector<Color> colors) {
    _positions = std::move(positions);
    _normals = std::move(normals);
    _uvs = std::move(uvs);
    _indices = std::move(indices);
    _colors = std::move(colors);
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_positions.size(), Vector3{0, 0, 0});
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const auto a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // A triangle with an index past the last vertex is skipped, so nothing is read out of
        // bounds.
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        // Left-handed, counter-clockwise from the front: the front normal is (c-a) x (b-a).
        const Vector3 face =
            glm::cross(_positions[c] - _positions[a], _positions[b] - _positions[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // gives larger triangles more weight. For a (0,0,0), b (1,0,0), c (0,1,0) it is (0,0,-1).
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // Vertices that no triangle uses, or whose faces cancel out, get an up normal instead of a
        // division by zero.
        v = len > 1e-12f ? v / len : Vector3{0, 1, 0};
    }
    _normals = std::move(n);
    Changed();
}

// Doesn't call Changed, which would clear the list just stored. Set the details after the last
// geometry change; the version stays the same.
void Mesh::SetDetails(std::vector<MeshDetail> details) {
    _details = std::move(details);
}

void Mesh::Changed() {
    _details.clear();
    ++_version;
    _bounds = Bounds::Empty();
    for (const auto& p : _positions)
        _bounds.Encapsulate(p);
    // With no positions the box is still the empty one, so it is replaced by a default Bounds.
    if (_bounds.IsEmpty()) _bounds = {};
}

// Reports the first mismatch found. Normals, texture coordinates and colours may be absent, but
// otherwise need one entry per position. With 3 positions, index 2 passes and index 3 fails.
std::string Mesh::Validate() const {
    const std::size_t n = _positions.size();
    if (!_normals.empty() && _normals.size() != n)
        return std::to_string(_normals.size()) + " normals for " + std::to_string(n) + " positions";
    if (!_uvs.empty() && _uvs.size() != n)
        return std::to_string(_uvs.size()) + " texture coordinates for " + std::to_string(n) +
               " positions";
    if (!_colors.empty() && _colors.size() != n)
        return std::to_string(_colors.size()) + " colours for " + std::to_string(n) + " positions";
    if (_indices.size() % 3 != 0)
        return std::to_string(_indices.size()) + " indices is not a whole number of triangles";
    for (std::size_t i = 0; i < _indices.size(); ++i)
        if (_indices[i] >= n)
            return "index " + std::to_string(i) + " (" + std::to_string(_indices[i]) +
                   ") is past the last vertex (" + std::to_string(n) + " vertices)";
    return {};
}

// [SECTION] Asset loader

namespace {

template <typename T>
bool ReadList(const nlohmann::json& j, const char* name, std::vector<T>& out, ReadContext& ctx) {
    auto it = j.find(name);
    // A missing member counts as success and leaves the list empty.
    if (it == j.end()) return true;
    ReadContext::Scope s(ctx, name);
    return FieldCodec<std::vector<T>>::Read(*it, out, ctx);
}

std::shared_ptr<Mesh> LoadMesh(const AssetSource& src, LoadErrors& errors) {
    ReadContext ctx;
    ctx.File = src.AssetPath;
    ctx.Errors = &errors;
    const auto& j = src.Json;
    static const char* kMembers[] = {"type", "Primitive", "Positions", "Normals",
                                     "Uvs",  "Colors",    "Indices"};
    // An unknown member is reported, but reading goes on, so further errors in the same file show
    // up too.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers)) {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown member \"" + it.key() +
                      "\" of a mesh (expected Primitive, or Positions, Indices, Normals, Uvs, "
                      "Colors)");
        }
    if (j.contains("Primitive")) {
        if (j.contains("Positions") || j.contains("Indices")) {
            ctx.Error("a mesh has either \"Primitive\" or explicit arrays, not both");
            return nullptr;
        }
        PrimitiveDesc desc;
        ReadContext::Scope s(ctx, "Primitive");
        if (!FieldCodec<PrimitiveDesc>::Read(j["Primitive"], desc, ctx)) return nullptr;
        if (std::string why = desc.Validate(); !why.empty()) {
            ctx.Error(why);
            return nullptr;
        }
        return std::make_shared<Mesh>(Primitives::Build(desc));
    }
    if (!j.contains("Positions") || !j.contains("Indices")) {
        ctx.Error("a mesh needs \"Primitive\", or \"Positions\" and \"Indices\"");
        return nullptr;
    }
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    // Read as signed so that a negative index can be reported; cast directly, -1 would become
    // 4294967295.
    std::vector<int> indices;
    bool ok = ReadList(j, "Positions", positions, ctx);
    // The read stands left of && so that it runs even after an earlier list has failed, collecting
    // the errors of every list.
    ok = ReadList(j, "Normals", normals, ctx) && ok;
    ok = ReadList(j, "Uvs", uvs, ctx) && ok;
    ok = ReadList(j, "Colors", colors, ctx) && ok;
    ok = ReadList(j, "Indices", indices, ctx) && ok;
    if (!ok) return nullptr;
    std::vector<std::uint32_t> idx;
    idx.reserve(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0) {
            ReadContext::Scope s(ctx, "Indices");
            ReadContext::Scope e(ctx, i);
            ctx.Error("negative index");
            return nullptr;
        }
        idx.push_back(static_cast<std::uint32_t>(indices[i]));
    }
    // Noted now because normals is moved from below.
    const bool computeNormals = normals.empty();
    auto mesh = std::make_shared<Mesh>();
    mesh->Set(std::move(positions), std::move(normals), std::move(uvs), std::move(idx),
              std::move(colors));
    // Must come before RecalculateNormals, which would pass over bad triangles silently.
    if (std::string why = mesh->Validate(); !why.empty()) {
        ctx.Error(why);
        return nullptr;
    }
    if (computeNormals) mesh->RecalculateNormals();
    return mesh;
}

}  // namespace

void Mesh::RegisterLoader() {
    AssetDatabase::RegisterLoader<Mesh>("Mesh", LoadMesh);
}

}  // namespace Engine
