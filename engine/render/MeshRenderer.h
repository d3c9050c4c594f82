// MeshRenderer: draws a mesh with a material at its object's transform, on its object's
// layer (which the cameras' culling masks and per-layer distances select).
//
//     { "type": "MeshRenderer",
//       "Mesh": { "Shape": "Disc", "Size": [1.2, 0.15, 1.2], "Rounding": 0.03 },
//       "Material": { "BaseColor": "#3b82f6", "Smoothness": 0.5 } }
// "Mesh" may also be a mesh asset path and "Material" a material asset path.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    /// The mesh drawn; null draws nothing. Shared between renderers; assign a new one to
    /// change it.
    MeshRef SharedMesh;
    /// The material drawn with; null means plain white. Shared until GetMaterial() is called.
    MaterialRef SharedMaterial;
    /// Among transparent things at about the same distance, higher values draw later (on top).
    int SortOrder = 0;

    /// This renderer's own material, copied from the shared one on first use, so changing it
    /// changes only this renderer.
    Material& GetMaterial();
    /// What the renderer draws with (the shared material, or the default).
    const Material& GetDrawMaterial() const;

    /// The mesh's box in world space (empty at the object's position without a mesh).
    Bounds GetWorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    std::shared_ptr<Material> _instance;
};

}  // namespace Engine
