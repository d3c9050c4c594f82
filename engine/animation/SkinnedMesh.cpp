/*
 * Holds a mesh in its bind pose with bone weights, bones and blend shapes, and checks that these
 * fit together. The constructor validates first and only then measures how far each bone's
 * vertices lie from it, because the measuring indexes the arrays without checks. ApplyBlendShapes
 * relies on the same validity when it produces the morphed positions and normals.
 */
#include "engine/animation/SkinnedMesh.h"

#include <cmath>
#include <set>

#include "engine/animation/SkinnedMeshGenerator.h"

namespace Engine {

// Inconsistent data still yields an object, with the bones' reach left as passed in; Validate
// gives the reason.
SkinnedMesh::SkinnedMesh(MeshRef bindMesh, std::vector<BoneWeights> weights,
                         std::vector<Bone> bones, std::vector<BlendShape> blendShapes)
    : _mesh(std::move(bindMesh)),
      _weights(std::move(weights)),
      _bones(std::move(bones)),
      _blendShapes(std::move(blendShapes)) {
    if (Validate().empty()) ComputeReach();
}

int SkinnedMesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _blendShapes.size(); ++i)
        if (_blendShapes[i].Name == name) return static_cast<int>(i);
    return -1;
}

int SkinnedMesh::GetBoneIndex(std::string_view path) const {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].Path == path) return static_cast<int>(i);
    return -1;
}

// Returns the first problem found, or an empty string. The order matters: the mesh is checked
// before its vertices are counted, and the weight count before the weights are indexed.
std::string SkinnedMesh::Validate() const {
    if (!_mesh) return "no mesh";
    if (std::string why = _mesh->Validate(); !why.empty()) return why;
    const std::size_t n = _mesh->GetVertexCount();
    if (_weights.size() != n)
        return std::to_string(_weights.size()) + " bone weights for " + std::to_string(n) +
               " vertices";
    if (_bones.empty()) return "no bones";
    if (_bones.size() > std::size_t(SkinnedRendererBase::kMaxBones))
        return std::to_string(_bones.size()) + " bones (at most " +
               std::to_string(SkinnedRendererBase::kMaxBones) + ")";
    std::set<std::string> paths;
    for (const Bone& b : _bones)
        if (!paths.insert(b.Path).second) return "bone \"" + b.Path + "\" is listed twice";
    for (std::size_t v = 0; v < n; ++v) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            const float w = _weights[v].Weight[k];
            // Written as a negation so that NaN is refused too.
            if (!(w >= 0)) return "vertex " + std::to_string(v) + " has a negative weight";
            // A slot with weight 0 may hold any index, since ComputeReach skips it as well.
            if (w > 0 && _weights[v].Index[k] >= _bones.size())
                return "vertex " + std::to_string(v) + " names bone " +
                       std::to_string(_weights[v].Index[k]) + " of " +
                       std::to_string(_bones.size());
            sum += w;
        }
        // Allows for rounding: three weights of 0.3333 pass, three of 0.33 do not.
        if (std::abs(sum - 1) > 1e-3f)
            return "the weights of vertex " + std::to_string(v) + " add up to " +
                   std::to_string(sum) + ", not 1";
    }
    std::set<std::string> names;
    for (const BlendShape& s : _blendShapes) {
        if (s.Name.empty()) return "a blend shape without a name";
        if (!names.insert(s.Name).second) return "blend shape \"" + s.Name + "\" is listed twice";
        if (s.DeltaPositions.size() != n || (!s.DeltaNormals.empty() && s.DeltaNormals.size() != n))
            return "blend shape \"" + s.Name + "\" does not have one delta per vertex";
    }
    return {};
}

void SkinnedMesh::ComputeReach() {
    const auto& pos = _mesh->GetPositions();
    for (Bone& b : _bones) {
        // The inverse bind pose leads from bone space back to mesh space, so its last column is
        // the bone's origin there.
        b.RestPosition = Vector3(glm::inverse(b.BindPose)[3]);
        b.Reach = 0;
    }
    auto reach = [&](std::size_t v, const Vector3& p) {
        for (int k = 0; k < 4; ++k)
            if (_weights[v].Weight[k] > 0) {
                Bone& b = _bones[_weights[v].Index[k]];
                b.Reach = std::max(b.Reach, glm::length(p - b.RestPosition));
            }
    };
    for (std::size_t v = 0; v < pos.size(); ++v) {
        reach(v, pos[v]);
        // Each shape is measured alone at 1.5 times its deltas, equal to a weight of 150 in
        // ApplyBlendShapes. A vertex 2 units from the bone with a delta of 1 straight outwards
        // gives a reach of 3.5.
        for (const BlendShape& s : _blendShapes)
            reach(v, pos[v] + s.DeltaPositions[v] * 1.5f);
    }
}

// Overwrites both output vectors. Weights are percentages and are not clamped: 50 adds half of a
// delta, and a negative weight moves the vertex the opposite way.
void SkinnedMesh::ApplyBlendShapes(const std::vector<float>& weights,
                                   std::vector<Vector3>& positions,
                                   std::vector<Vector3>& normals) const {
    positions = _mesh->GetPositions();
    normals = _mesh->GetNormals();
    // Gives every vertex a normal when the mesh does not have one for each, so the deltas below
    // can be added by index.
    if (normals.size() != positions.size()) normals.assign(positions.size(), Vector3{0, 1, 0});
    bool normalsMoved = false;
    // Shapes beyond the end of the weights stay unapplied, and surplus weights are ignored.
    for (std::size_t s = 0; s < _blendShapes.size() && s < weights.size(); ++s) {
        const float w = weights[s] / 100.0f;
        if (w == 0) continue;
        const BlendShape& shape = _blendShapes[s];
        for (std::size_t v = 0; v < positions.size(); ++v)
            positions[v] += shape.DeltaPositions[v] * w;
        if (!shape.DeltaNormals.empty()) {
            normalsMoved = true;
            for (std::size_t v = 0; v < normals.size(); ++v)
                normals[v] += shape.DeltaNormals[v] * w;
        }
    }
    if (normalsMoved)
        for (Vector3& n : normals) {
            // Opposed deltas can cancel a normal: (0, 1, 0) plus (0, -1, 0) has length 0, and
            // dividing by it would give NaN, so up is used instead.
            const float len = glm::length(n);
            n = len > 1e-6f ? n / len : Vector3{0, 1, 0};
        }
}

void SkinnedMesh::RegisterLoader() {
    AssetDatabase::RegisterLoader<SkinnedMesh>(
        "SkinnedMesh",
        [](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<SkinnedMesh> {
            return SkinnedMeshGenerator::FromJson(src.Json, src.AssetPath, errors);
        });
}

}  // namespace Engine
