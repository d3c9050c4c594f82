// SkinnedMeshRenderer: draws a SkinnedMesh on the bones of its model, with blend shape weights
// set at run time. The mesh's bones are found by path below the model root: ModelRoot, or the
// renderer's parent when that is unset.
//
//     { "type": "SkinnedMeshRenderer", "Mesh": "Models/Runner/Body",
//       "Material": {"Smoothness": 0.3}, "BlendShapeWeights": [0, 100] }
#pragma once

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/SkinnedMesh.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedRendererBase.h"

namespace Engine {

template <typename T>
class TypeBuilder;

class SkinnedMeshRenderer : public SkinnedRendererBase {
public:
    /// The mesh drawn; null draws nothing. Assign a new one to change it.
    SkinnedMeshRef SharedMesh;
    /// The object whose space the mesh's bind pose is in; null: this object's parent.
    Ref<Transform> ModelRoot;

    int GetBlendShapeCount() const;
    /// Index of the named blend shape, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    /// Sets a blend shape's weight: 100 is the full shape, more goes further the same way.
    /// An index out of range is refused with an error.
    void SetBlendShapeWeight(int index, float weight);
    /// 0 for an index out of range.
    float GetBlendShapeWeight(int index) const;

    /// The mesh as it is posed now, in world space (the same skinning the renderer does).
    void BakeMesh(Mesh& out) const;
    /// The bone transforms in the mesh's bone order (null where a bone is missing).
    const std::vector<Ref<Transform>>& GetBones() const;
    /// Finds the bones again (after the hierarchy changed).
    void Rebind();

    std::shared_ptr<const Mesh> GetSkinMesh() const override;
    const std::vector<BoneWeights>& GetBoneWeights() const override;
    const std::vector<Matrix4>& GetSkinMatrices() const override;
    Bounds GetWorldBounds() const override;

    void Awake() override;
    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    void EnsureBound() const;
    Transform& Root() const;

    mutable std::vector<float> _weights;  // one per blend shape once bound
    // Held, not just pointed at: a new mesh could otherwise take a freed one's address and
    // pass for it.
    mutable SkinnedMeshRef _bound;
    mutable Ref<Transform> _boundRoot;
    mutable std::vector<Ref<Transform>> _bones;
    mutable std::vector<Matrix4> _matrices;
    mutable std::shared_ptr<Mesh> _blended;
    mutable std::vector<float> _applied;  // the weights _blended was made with
    mutable std::unordered_set<int> _warned;
};

}  // namespace Engine
