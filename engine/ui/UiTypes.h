// Small value types shared by the UI widgets, their draw list and the text labels: where text
// sits in its rectangle, how an image fills, the shapes sprites are drawn with.
#pragma once

#include "engine/core/EnumNames.h"

namespace Engine {

/// Where text (or a bitmap) sits inside its rectangle; also gives the line alignment.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Horizontal alignment of the lines of a text block.
enum class TextAlign { Left, Center, Right };

/// 0 left, 1 centre, 2 right.
inline int HorizontalIndex(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
/// 0 upper, 1 middle, 2 lower.
inline int VerticalIndex(TextAnchor a) {
    return static_cast<int>(a) / 3;
}
inline TextAlign LineAlign(TextAnchor a) {
    return static_cast<TextAlign>(HorizontalIndex(a));
}

enum class ImageType {
    Simple,  ///< the whole image
    Filled,  ///< only the part given by the fill amount
};

enum class FillMethod {
    Horizontal,  ///< origin 0 left, 1 right
    Vertical,    ///< origin 0 bottom, 1 top
    Radial360,   ///< origin 0 bottom, 1 right, 2 top, 3 left; clockwise or not
};

enum class SpriteShape {
    None,         ///< nothing (a sprite made of layers only)
    Rect,         ///< a plain rectangle
    RoundedRect,  ///< a rectangle with rounded corners (radius)
    Circle,       ///< an ellipse filling the rectangle
    Glyph,        ///< a text glyph (icon) fitted to the rectangle
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::TextAnchor, {Engine::TextAnchor::UpperLeft, "UpperLeft"},
                  {Engine::TextAnchor::UpperCenter, "UpperCenter"},
                  {Engine::TextAnchor::UpperRight, "UpperRight"},
                  {Engine::TextAnchor::MiddleLeft, "MiddleLeft"},
                  {Engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {Engine::TextAnchor::MiddleRight, "MiddleRight"},
                  {Engine::TextAnchor::LowerLeft, "LowerLeft"},
                  {Engine::TextAnchor::LowerCenter, "LowerCenter"},
                  {Engine::TextAnchor::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(Engine::TextAlign, {Engine::TextAlign::Left, "Left"},
                  {Engine::TextAlign::Center, "Center"}, {Engine::TextAlign::Right, "Right"});
ENGINE_ENUM_NAMES(Engine::ImageType, {Engine::ImageType::Simple, "Simple"},
                  {Engine::ImageType::Filled, "Filled"});
ENGINE_ENUM_NAMES(Engine::FillMethod, {Engine::FillMethod::Horizontal, "Horizontal"},
                  {Engine::FillMethod::Vertical, "Vertical"},
                  {Engine::FillMethod::Radial360, "Radial360"});
ENGINE_ENUM_NAMES(Engine::SpriteShape, {Engine::SpriteShape::None, "None"},
                  {Engine::SpriteShape::Rect, "Rect"},
                  {Engine::SpriteShape::RoundedRect, "RoundedRect"},
                  {Engine::SpriteShape::Circle, "Circle"}, {Engine::SpriteShape::Glyph, "Glyph"});
