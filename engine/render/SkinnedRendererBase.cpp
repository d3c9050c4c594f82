/*
 * Enters the renderer in its scene's skinned list while enabled and chooses the material it is
 * drawn with.
 */
#include "engine/render/SkinnedRendererBase.h"

#include "engine/render/RenderWorld.h"

namespace Engine {

Material& SkinnedRendererBase::GetMaterial() {
    // The private copy also becomes SharedMaterial, so GetDrawMaterial sees edits made to it.
    if (!_instance || SharedMaterial.get() != _instance.get()) {
        _instance = std::make_shared<Material>(SharedMaterial ? *SharedMaterial : Material{});
        SharedMaterial = _instance;
    }
    return *_instance;
}

const Material& SkinnedRendererBase::GetDrawMaterial() const {
    return SharedMaterial ? *SharedMaterial : *Material::Default();
}

void SkinnedRendererBase::OnEnable() {
    RenderWorld::Of(GetScene()).Skinned.Add(this);
}

void SkinnedRendererBase::OnDisable() {
    RenderWorld::Of(GetScene()).Skinned.Remove(this);
}

}  // namespace Engine
