// TextMesh: a text label in the 3D world (the numbers on walls, the multipliers over people),
// drawn by the renderer from the same glyph atlas as the UI, depth-tested against the
// scene. The text lies in the object's local x-y plane facing -z (or, as a billboard, in the
// plane facing the camera), one line Size units high, placed around the object's origin by
// its anchor; lines are aligned by the anchor's horizontal part. An outline drawn behind the
// text keeps it readable on any background.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

template <typename T>
class TypeBuilder;

class TextMesh final : public Component {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    /// Height of one line in world units.
    float Size = 1;
    TextAnchor Anchor = TextAnchor::MiddleCenter;
    /// Pixel size the text is rasterised at (sharpness, not size in the world).
    int RasterSize = 64;
    /// On: the label turns to face the camera, upright on the screen, keeping only the
    /// object's position and scale.
    bool Billboard = false;
    /// Width of the outline around the glyphs in world units (at the object's scale); 0: none.
    float Outline = 0;
    Color OutlineColor = Color::Black();

    /// The label's rectangle in local units (min corner and size) for a rasterised bitmap of
    /// `bitmapSize` pixels holding `lines` lines.
    void LocalRect(const Vector2& bitmapSize, int lines, Vector2& min, Vector2& size) const;
    /// The outline's width in bitmap pixels for a text bitmap of `bitmapHeight` pixels holding
    /// `lines` lines: at least 1 when there is an outline, 0 without one.
    int OutlinePixels(float bitmapHeight, int lines) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<TextMesh>& t);

private:
    std::string _text;
    Color _color = Color::White();
};

}  // namespace Engine
