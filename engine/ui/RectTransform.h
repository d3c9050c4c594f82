// RectTransform: the rectangle of a UI element inside its parent's rectangle. Anchors (fractions
// of the parent's rectangle), the pivot (a fraction of its own rectangle), the anchored
// position (the pivot's offset from the anchor point, canvas units) and the size delta (the
// size beyond the anchors' span) place it; it writes the resulting local position into the
// object's Transform, so the Transform's world position of a UI element is in screen pixels
// (origin bottom-left, y up) and rotation and scale work as for any object.
//
// Code that moves the Transform directly (a world-position tween, a parent change that keeps
// the world position) is honoured: the anchored position is derived again from the new local
// position the next time the element is read or laid out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace Engine {

template <typename T>
class TypeBuilder;

class RectTransform final : public Component {
public:
    /// A rectangle in the element's own space, relative to its pivot (canvas units).
    struct Rect {
        float X = 0, Y = 0, Width = 0, Height = 0;
        Vector2 Min() const { return {X, Y}; }
        Vector2 Max() const { return {X + Width, Y + Height}; }
        Vector2 Size() const { return {Width, Height}; }
        bool Contains(const Vector2& p) const {
            return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
        }
    };

    Vector2 GetAnchorMin() const { return _anchorMin; }
    Vector2 GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    Vector2 GetPivot() const { return _pivot; }
    void SetPivot(const Vector2& v);
    /// The pivot's offset from the anchor reference point, canvas units.
    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    Vector2 GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v);

    /// The rectangle's size in canvas units (the anchors' span of the parent plus the delta).
    Vector2 GetSize() const;
    /// Sets the size, keeping the anchors (changes the size delta).
    void SetSize(const Vector2& size);
    Rect GetRect() const;

    /// World position of the pivot: screen pixels on an overlay canvas.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& worldPosition);
    /// The four corners in world space (screen pixels): bottom-left, bottom-right, top-right,
    /// top-left.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Whether a screen point lies inside the rectangle (rotation and scale included).
    bool ContainsScreenPoint(const Vector2& point) const;

    /// Moves the element under `parent`. With worldPositionStays the element keeps its place
    /// on the screen (its anchored position is recomputed); otherwise it keeps its anchored
    /// position relative to the new parent.
    bool SetParent(RectTransform* parent, bool worldPositionStays = true);
    /// The parent's RectTransform, or null.
    RectTransform* GetParentRect() const;

    /// Brings the Transform's local position up to date with the rectangle (ancestors first).
    void Sync() const;
    /// The same for this element and everything below it (the UI system's layout pass).
    void SyncTree() const;

    void Awake() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    friend class Canvas;
    Vector2 AnchorReference() const;
    void Pull() const;
    void Push() const;
    void SyncSelf() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    mutable Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    // The local position last written to the Transform, to notice moves made by others.
    mutable Vector2 _writtenLocal{0, 0};
    mutable bool _written = false;
    bool _drivenByCanvas = false;
    mutable Ref<RectTransform> _parentRect;
    mutable std::uint64_t _parentEpoch = 0;
};

}  // namespace Engine
