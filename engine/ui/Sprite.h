// Sprite: a picture for UI images, made of shapes rather than pixels: a base shape filling the
// image (rectangle, rounded rectangle, ellipse or a text glyph) and further layers drawn on
// top, each covering a part of the image. Shapes are drawn by a distance field, so they stay
// sharp at any size; glyph layers draw a character of the UI font (icons such as "◆" or "★").
//
// A sprite is an asset, referenced from an Image by its path ("Sprite": "UI/Sprites/Button"):
//   { "type": "Sprite",
//     "Size": [240, 96],                       // native size, canvas units
//     "Shape": "RoundedRect", "Radius": 24, "Color": "#FFC83D",
//     "Layers": [
//       { "Shape": "RoundedRect", "Min": [0, 0], "Max": [1, 0.5], "Radius": 24,
//         "Color": [0, 0, 0, 0.15] },                          // a shade on the lower half
//       { "Shape": "Glyph", "Glyph": "★", "Min": [0.05, 0.1], "Max": [0.35, 0.9] } ] }
// Radius and Border are canvas units (they do not grow when the image is stretched); Border 0
// fills the shape, more draws only an outline of that width. Min and Max are fractions of the
// image's rectangle. Colours multiply the image's colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

template <typename T>
class TypeBuilder;

struct SpriteLayer {
    SpriteShape Shape = SpriteShape::Rect;
    Vector2 Min{0, 0};
    Vector2 Max{1, 1};
    Color Tint = Color::White();
    float Radius = 0;
    float Border = 0;
    /// The character(s) of a glyph layer (UTF-8).
    std::string Glyph;

    static void Reflect(TypeBuilder<SpriteLayer>& t);
};

struct Sprite {
    /// Native size in canvas units (Image::SetNativeSize).
    Vector2 Size{100, 100};
    /// The base layer, covering the whole image.
    SpriteShape Shape = SpriteShape::Rect;
    Color Tint = Color::White();
    float Radius = 0;
    float Border = 0;
    std::string Glyph;
    std::vector<SpriteLayer> Layers;

    /// The base shape as a layer over the whole image.
    SpriteLayer BaseLayer() const;

    /// A sprite of one shape (for code that builds UI without assets).
    static std::shared_ptr<Sprite> MakeShape(SpriteShape shape, const Vector2& size,
                                             float radius = 0, float border = 0);
    static std::shared_ptr<Sprite> MakeGlyph(std::string glyph, const Vector2& size);

    static void Reflect(TypeBuilder<Sprite>& t);
};

}  // namespace Engine
