/*
 * Registers enabled renderers with their scene and answers what they draw with and where. Drawing
 * reads SharedMaterial, and GetMaterial swaps in a private copy there, so edits to the copy show
 * up.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

Material& MeshRenderer::GetMaterial() {
    // Assigning another SharedMaterial after an earlier call makes the pointers differ, so the
    // next call copies the new one and lets go of the old instance.
    if (!_instance || SharedMaterial.get() != _instance.get()) {
        _instance = std::make_shared<Material>(SharedMaterial ? *SharedMaterial : Material{});
        SharedMaterial = _instance;
    }
    return *_instance;
}

const Material& MeshRenderer::GetDrawMaterial() const {
    return SharedMaterial ? *SharedMaterial : *Material::Default();
}

Bounds MeshRenderer::GetWorldBounds() const {
    const Matrix4& m = GetTransform().GetLocalToWorldMatrix();
    if (!SharedMesh) {
        // Column 3 of the matrix is the object's world position.
        const Vector3 p(m[3]);
        return {p, p};
    }
    return SharedMesh->GetBounds().Transformed(m);
}

void MeshRenderer::OnEnable() {
    RenderWorld::Of(GetScene()).Renderers.Add(this);
}

void MeshRenderer::OnDisable() {
    RenderWorld::Of(GetScene()).Renderers.Remove(this);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("Mesh", &MeshRenderer::SharedMesh)
        .Field("Material", &MeshRenderer::SharedMaterial)
        .Field("SortOrder", &MeshRenderer::SortOrder);
}

}  // namespace Engine
