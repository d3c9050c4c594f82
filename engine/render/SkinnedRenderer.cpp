/*
 * Keeps the renderer in its scene's skinned list while enabled and hands out its shared or private
 * material.
 */
#include "engine/render/SkinnedRenderer.h"

#include "engine/render/RenderWorld.h"

namespace Engine {

Material& SkinnedRenderer::GetMaterial() {
    // After another SharedMaterial is assigned, the next call copies that one and drops the old
    // copy.
    if (!_instance || SharedMaterial.get() != _instance.get()) {
        _instance = std::make_shared<Material>(SharedMaterial ? *SharedMaterial : Material{});
        SharedMaterial = _instance;
    }
    return *_instance;
}

const Material& SkinnedRenderer::GetDrawMaterial() const {
    return SharedMaterial ? *SharedMaterial : *Material::Default();
}

void SkinnedRenderer::OnEnable() {
    RenderWorld::Of(GetScene()).Skinned.Add(this);
}

void SkinnedRenderer::OnDisable() {
    RenderWorld::Of(GetScene()).Skinned.Remove(this);
}

}  // namespace Engine
