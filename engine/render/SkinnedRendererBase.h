// SkinnedRendererBase: the renderer's side of a skinned mesh. The mesh is given in its bind pose
// (in the space of its model's root), each vertex tied to up to four bones with weights; each
// frame the renderer draws it with the bones' current skinning matrices in the skinning
// shader, with the lit material model of MeshRenderer. The animation layer's
// SkinnedMeshRenderer derives from this and supplies the mesh, weights and matrices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"

namespace Engine {

/// Up to four bones per vertex; weights sum to 1 (unused entries have weight 0).
struct BoneWeights {
    std::array<std::uint8_t, 4> Index{0, 0, 0, 0};
    std::array<float, 4> Weight{1, 0, 0, 0};
};

class SkinnedRendererBase : public Component {
public:
    /// Bones the skinning shader takes (more are refused when a mesh is built or loaded).
    static constexpr int kMaxBones = Shaders::kSkinnedMaxBones;

    /// The material drawn with; null means plain white. Shared until GetMaterial() is called.
    MaterialRef SharedMaterial;
    /// Among transparent things at about the same distance, higher values draw later.
    int SortOrder = 0;

    /// This renderer's own material, copied from the shared one on first use.
    Material& GetMaterial();
    const Material& GetDrawMaterial() const;

    /// The mesh to skin, in its bind pose, blend shapes applied; null draws nothing.
    virtual std::shared_ptr<const Mesh> GetSkinMesh() const = 0;
    /// One entry per vertex of the skin mesh.
    virtual const std::vector<BoneWeights>& GetBoneWeights() const = 0;
    /// For each bone, bind-pose mesh space to world space for the current pose.
    virtual const std::vector<Matrix4>& GetSkinMatrices() const = 0;
    /// The skinned mesh's box in world space for the current pose.
    virtual Bounds GetWorldBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> _instance;
};

}  // namespace Engine
