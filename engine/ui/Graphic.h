// Graphic: base of the UI elements that draw (Image, Text). It has a colour, may take pointer
// events (raycast target) and adds its quads to the canvas's draw list. A Graphic needs a
// RectTransform on its object; it adds one if there is none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

template <typename T>
class TypeBuilder;

/// What a graphic needs to know to draw itself.
struct UiDrawContext {
    UiDrawList* List = nullptr;
    float Alpha = 1;        ///< product of the canvas groups above
    float CanvasScale = 1;  ///< pixels per canvas unit
};

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float GetAlpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    /// Off: pointer events pass through this graphic.
    bool RaycastTarget = true;

    RectTransform& GetRectTransform() const;
    /// A tint multiplied into the colour by a button or toggle that shows its state with it.
    void SetStateTint(const Color& tint) { _stateTint = tint; }
    Color GetStateTint() const { return _stateTint; }

    /// Adds this graphic's quads to the draw list.
    virtual void AppendTo(UiDrawContext& ctx) const = 0;

    void Awake() override;

protected:
    /// The colour to draw with: colour × state tint, alpha × canvas groups.
    Color DrawColor(const UiDrawContext& ctx) const;
    /// The rectangle's corners in screen pixels, as the draw list orders them.
    void ScreenCorners(Vector2 out[4]) const;
    /// Pixels per canvas unit along the element's own axes (canvas scale × element scale).
    Vector2 PixelScale() const;

    Color _color = Color::White();
    Color _stateTint = Color::White();

private:
    mutable Ref<RectTransform> _rect;
};

}  // namespace Engine
