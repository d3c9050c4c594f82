// Pointer events of the UI: a component that implements one of these interfaces receives that
// event when the pointer acts on its object or on a child of it that takes pointer events (the
// event goes to the nearest object up the hierarchy with a handler). Positions and deltas are
// screen pixels, origin bottom-left, y up.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

struct PointerEventData {
    Vector2 Position{0, 0};
    /// Where the pointer went down.
    Vector2 PressPosition{0, 0};
    /// Movement since the previous drag event (the press, for the first one).
    Vector2 Delta{0, 0};
    bool Dragging = false;
    /// The top-most graphic under the pointer when the event happened.
    Ref<GameObject> Hit;
    /// The object that took the press, and the one being dragged.
    Ref<GameObject> PointerPress;
    Ref<GameObject> PointerDrag;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    /// Sent to the object that took the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    /// Press and release over the same object, unless a drag of another object took over.
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    /// Each frame the pointer moves during a drag; Delta is the movement since the last one.
    virtual void OnDrag(PointerEventData& e) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace Engine
