// Mesh: triangles with per-vertex positions, normals, texture coordinates and colours, kept on
// the CPU. The renderer uploads a mesh when it first draws it and again after every change
// (the version grows with each setter), so meshes can be built and changed without a GL
// context, in headless runs and tests too.
//
// Mesh assets ("type": "Mesh") are JSON: either a procedural shape
//     { "type": "Mesh", "Primitive": { "Shape": "RoundedBox", "Size": [1, 0.5, 2] } }
// or explicit arrays
//     { "type": "Mesh", "Positions": [[0,0,0], ...], "Indices": [0, 1, 2, ...],
//       "Normals": [...], "Uvs": [...], "Colors": [...] }   (normals computed when absent)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace Engine {

class Mesh;

/// A coarser version of a mesh, drawn in its place where it is small on the screen.
struct MeshDetail {
    std::shared_ptr<const Mesh> Coarse;
    /// How far the coarse surface strays from the mesh at most, in the mesh's own units.
    float Error = 0;
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<Vector3>& GetPositions() const { return _positions; }
    const std::vector<Vector3>& GetNormals() const { return _normals; }
    const std::vector<Vector2>& GetUvs() const { return _uvs; }
    /// Per-vertex colours; empty means white.
    const std::vector<Color>& GetColors() const { return _colors; }
    /// Three indices per triangle, counter-clockwise seen from the front in a left-handed
    /// frame (the side the normals point to).
    const std::vector<std::uint32_t>& GetIndices() const { return _indices; }

    void SetPositions(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetUvs(std::vector<Vector2> uvs);
    void SetColors(std::vector<Color> colors);
    void SetIndices(std::vector<std::uint32_t> indices);
    /// Replaces everything at once (one version step).
    void Set(std::vector<Vector3> positions, std::vector<Vector3> normals, std::vector<Vector2> uvs,
             std::vector<std::uint32_t> indices, std::vector<Color> colors = {});
    /// Smooth normals from the triangles (area-weighted average at each vertex).
    void RecalculateNormals();

    std::size_t GetVertexCount() const { return _positions.size(); }
    std::size_t GetTriangleCount() const { return _indices.size() / 3; }
    /// The box around the positions, in the mesh's own space.
    const Bounds& GetBounds() const { return _bounds; }

    /// Empty when the arrays fit together; otherwise what is wrong.
    std::string Validate() const;

    /// Coarser versions, finest first (growing Error); empty for most meshes. The renderer
    /// draws the coarsest whose error stays under a fraction of a pixel where it is seen.
    /// Any change to the mesh drops them (they would no longer match); a copy has none.
    const std::vector<MeshDetail>& GetDetails() const { return _details; }
    void SetDetails(std::vector<MeshDetail> details);

    /// Unique per mesh for the program's life (GPU caches key on it).
    std::uint64_t GetId() const { return _id; }
    /// Grows with every change.
    std::uint64_t GetVersion() const { return _version; }

    /// Registers the "Mesh" asset loader.
    static void RegisterLoader();

private:
    void Changed();

    std::vector<Vector3> _positions;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _indices;
    std::vector<MeshDetail> _details;
    Bounds _bounds;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

using MeshRef = std::shared_ptr<const Mesh>;

/// A mesh field reads an asset path or an inline primitive ({"Shape": "Gem", ...}), which is
/// shared with every other use of the same primitive.
template <>
struct FieldCodec<MeshRef> {
    static std::string Kind() { return "mesh (asset path or primitive object)"; }
    static bool Read(const nlohmann::json& j, MeshRef& out, ReadContext& ctx);
};

}  // namespace Engine
