// Canvas: the root of a screen-space overlay UI. It covers the whole screen, scales its
// content from a reference resolution (portrait 1080×1920 by default) matching the screen's
// width, height or a blend of both, and is drawn over the 3D scene. Several canvases draw in
// order of sorting layer, then sorting order (higher on top), then creation. A Canvas inside
// another canvas is only a grouping: it is drawn as part of its root canvas.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

template <typename T>
class TypeBuilder;

class Canvas final : public Component {
public:
    /// Sorting layer (higher is drawn later, on top), then order within the layer.
    int SortingLayer = 0;
    int SortingOrder = 0;
    /// Off: one canvas unit is one pixel.
    bool ScaleWithScreenSize = true;
    Vector2 ReferenceResolution{1080, 1920};
    /// 0 matches the width, 1 the height, in between a logarithmic blend.
    float MatchWidthOrHeight = 0;

    /// Pixels per canvas unit.
    float GetScaleFactor() const { return _scale; }
    /// The canvas's size in canvas units.
    Vector2 GetSize() const;
    /// The screen size the canvas was last laid out for, pixels.
    Vector2 GetScreenSize() const { return _screen; }
    /// A root canvas (no canvas above it) draws and takes pointer events itself.
    bool IsRootCanvas() const;
    RectTransform& GetRectTransform() const;

    /// Places the canvas over a screen of `screenSize` pixels (the UI system does it every
    /// frame with the current screen size).
    void UpdateLayout(const Vector2& screenSize);
    /// The scale factor for a screen size with this canvas's scaler settings.
    float ComputeScaleFactor(const Vector2& screenSize) const;

    /// Creation order, the last tie-breaker of the drawing order.
    std::uint64_t GetCreationIndex() const { return _creationIndex; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    mutable Ref<RectTransform> _rect;
    float _scale = 1;
    Vector2 _screen{0, 0};
    std::uint64_t _creationIndex = 0;
};

}  // namespace Engine
