/*
 * Names the sprite fields that templates may set and builds sprites in code. The base shape lives
 * in the sprite's own fields, and BaseLayer repackages them as a SpriteLayer, so it can be handled
 * like an entry of Layers.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/TypeRegistry.h"

namespace Engine {

void SpriteLayer::Reflect(TypeBuilder<SpriteLayer>& t) {
    // The key "Color" maps to the member Tint, here and in Sprite; templates depend on the key,
    // not on the member's name.
    t.Field("Shape", &SpriteLayer::Shape)
        .Field("Min", &SpriteLayer::Min)
        .Field("Max", &SpriteLayer::Max)
        .Field("Color", &SpriteLayer::Tint)
        .Field("Radius", &SpriteLayer::Radius)
        .Field("Border", &SpriteLayer::Border)
        .Field("Glyph", &SpriteLayer::Glyph);
}

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
    t.Field("Size", &Sprite::Size)
        .Field("Shape", &Sprite::Shape)
        .Field("Color", &Sprite::Tint)
        .Field("Radius", &Sprite::Radius)
        .Field("Border", &Sprite::Border)
        .Field("Glyph", &Sprite::Glyph)
        .Field("Layers", &Sprite::Layers);
}

SpriteLayer Sprite::BaseLayer() const {
    // Min and Max keep their defaults, (0, 0) to (1, 1), which is what makes this layer cover the
    // whole image.
    SpriteLayer l;
    l.Shape = Shape;
    l.Tint = Tint;
    l.Radius = Radius;
    l.Border = Border;
    l.Glyph = Glyph;
    return l;
}

std::shared_ptr<Sprite> Sprite::MakeShape(SpriteShape shape, const Vector2& size, float radius,
                                          float border) {
    auto s = std::make_shared<Sprite>();
    s->Shape = shape;
    s->Size = size;
    s->Radius = radius;
    s->Border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::MakeGlyph(std::string glyph, const Vector2& size) {
    auto s = std::make_shared<Sprite>();
    s->Shape = SpriteShape::Glyph;
    s->Glyph = std::move(glyph);
    s->Size = size;
    return s;
}

}  // namespace Engine
