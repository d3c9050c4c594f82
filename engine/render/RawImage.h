// RawImage: a UI rectangle that shows a texture, stretched over it and tinted by its colour;
// most often a camera's render target, so that a 3D view (a model turning on a stand) sits on
// a panel. The canvas draws it in its place among the other graphics; without a texture, or
// before the renderer has the texture, it draws nothing.
//
// In a template, the image and the camera name the same texture asset:
//   { "type": "RawImage", "Texture": "UI/ShowcaseTarget" }
//   { "type": "Camera", "TargetTexture": "UI/ShowcaseTarget", ... }
// where UI/ShowcaseTarget is { "type": "Texture", "RenderTarget": true, "Width": 512, ... }.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage final : public Graphic {
public:
    TextureRef GetTexture() const { return _texture; }
    void SetTexture(TextureRef texture) { _texture = std::move(texture); }

    void AppendTo(UiDrawContext& ctx) const override;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<RawImage>& t);

private:
    TextureRef _texture;
};

}  // namespace Engine
