// SkinnedMesh: a mesh skinned to a model's bones, with named blend shapes. The mesh is in its
// bind pose, in the space of the model's root; each vertex follows up to four bones (by their
// paths below the model root) with weights; each blend shape moves the vertices by its deltas
// times its weight / 100 (a weight above 100 goes further the same way).
//
// Assets of this kind are generated from a model description (SkinnedMeshGenerator); code and
// tests may also build one from arrays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedRendererBase.h"

namespace Engine {

class SkinnedMesh {
public:
    struct Bone {
        /// Path below the model root ("Bip001/Bip001 Pelvis").
        std::string Path;
        /// Model-root space to the bone's space in the bind pose (the inverse of its rest
        /// matrix).
        Matrix4 BindPose{1.0f};
        /// Farthest distance, in model-root space, of a vertex the bone moves from the bone's
        /// rest position, blend shapes at 150 included (for bounds). Filled in by the mesh.
        float Reach = 0;
        /// The bone's origin in model-root space in the bind pose. Filled in by the mesh.
        Vector3 RestPosition{0, 0, 0};
    };
    struct BlendShape {
        std::string Name;
        std::vector<Vector3> DeltaPositions;
        std::vector<Vector3> DeltaNormals;
    };

    SkinnedMesh(MeshRef bindMesh, std::vector<BoneWeights> weights, std::vector<Bone> bones,
                std::vector<BlendShape> blendShapes);

    const MeshRef& GetBindMesh() const { return _mesh; }
    const std::vector<BoneWeights>& GetWeights() const { return _weights; }
    const std::vector<Bone>& GetBones() const { return _bones; }
    const std::vector<BlendShape>& GetBlendShapes() const { return _blendShapes; }
    std::size_t GetBlendShapeCount() const { return _blendShapes.size(); }
    /// Index of the blend shape of that name, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    /// Index of the bone at that path, or -1.
    int GetBoneIndex(std::string_view path) const;

    /// Empty when the arrays fit together; otherwise what is wrong.
    std::string Validate() const;

    /// The bind-pose positions and normals with blend shape weights applied (one weight per
    /// shape, 100 = the full shape).
    void ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& positions,
                          std::vector<Vector3>& normals) const;

    /// Registers the "SkinnedMesh" asset loader (generated from a model description).
    static void RegisterLoader();

private:
    void ComputeReach();

    MeshRef _mesh;
    std::vector<BoneWeights> _weights;
    std::vector<Bone> _bones;
    std::vector<BlendShape> _blendShapes;
};

using SkinnedMeshRef = AssetRef<SkinnedMesh>;

}  // namespace Engine
