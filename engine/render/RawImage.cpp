/*
 * Lists the image in its scene's RenderWorld while it is enabled and turns it into one textured
 * UiQuad per AppendTo call, naming the texture by id and not by a GPU handle.
 */
#include "engine/render/RawImage.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Field("Color", &RawImage::_color)
        .Field("RaycastTarget", &RawImage::RaycastTarget)
        .Field("Texture", &RawImage::_texture);
}

void RawImage::OnEnable() {
    Graphic::OnEnable();
    RenderWorld::Of(GetScene()).RawImages.Add(this);
}

void RawImage::OnDisable() {
    RenderWorld::Of(GetScene()).RawImages.Remove(this);
    Graphic::OnDisable();
}

void RawImage::AppendTo(UiDrawContext& ctx) const {
    if (!_texture) return;
    const Color color = DrawColor(ctx);
    // An alpha of zero or below adds no quad to the list.
    if (color.a <= 0) return;
    UiQuad q;
    q.Kind = UiQuadKind::Texture;
    q.SourceId = GetInstanceId();
    q.TextureId = _texture->GetId();
    q.Tint = color;
    ScreenCorners(q.Corners);
    ctx.List->Quads.push_back(q);
}

}  // namespace Engine
