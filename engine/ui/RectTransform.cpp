/*
 * Keeps two forms of a position in step: the anchored position here and the Transform's local
 * position. Pull turns a move made on the Transform into a new anchored position, Push writes the
 * anchored position out, and _writtenLocal, the value last written or taken over, shows whether
 * somebody else moved the object. Setters pull before the change and push after it. Sync settles
 * the ancestors before the element itself, SyncTree the element before its descendants. Pull and
 * Push do nothing on an element driven by a canvas.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("AnchorMin", &RectTransform::_anchorMin)
        .Field("AnchorMax", &RectTransform::_anchorMax)
        .Field("Pivot", &RectTransform::_pivot)
        .Field("AnchoredPosition", &RectTransform::_anchoredPosition)
        .Field("SizeDelta", &RectTransform::_sizeDelta);
}

namespace {
// Bumped whenever a RectTransform appears or goes, which may change any element's parent
// rectangle; cached parent lookups older than it are redone.
std::uint64_t gRectEpoch = 1;
}  // namespace

RectTransform* RectTransform::GetParentRect() const {
    // The epoch alone decides whether the lookup still holds, so a null parent is cached as well.
    if (_parentEpoch == gRectEpoch) return _parentRect.Get();
    Transform* p = GetTransform().GetParent();
    RectTransform* r = p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
    _parentRect = r;
    _parentEpoch = gRectEpoch;
    return r;
}

void RectTransform::OnTransformParentChanged() {
    // Zero never matches the global epoch, which starts at 1 and only counts up, so the next
    // lookup is redone.
    _parentEpoch = 0;
}

void RectTransform::OnDestroy() {
    ++gRectEpoch;
}

Vector2 RectTransform::GetSize() const {
    const RectTransform* parent = _drivenByCanvas ? nullptr : GetParentRect();
    const Vector2 parentSize = parent ? parent->GetSize() : Vector2{0, 0};
    // In a parent 800 wide, anchors 0.25 and 0.75 with a delta of 20 give 800 * 0.5 + 20 = 420.
    // Without a parent the delta alone is the size.
    return parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
}

RectTransform::Rect RectTransform::GetRect() const {
    const Vector2 size = GetSize();
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = GetParentRect();
    if (!parent) return {0, 0};
    const Rect pr = parent->GetRect();
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give 0.5,
    // the middle of the parent.
    const Vector2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return pr.Min() + pr.Size() * anchor;
}

void RectTransform::Pull() const {
    // Before the first Push the local position says nothing about the rectangle and must not
    // replace the anchored position.
    if (_drivenByCanvas || !_written) return;
    const Vector3 local = GetTransform().GetLocalPosition();
    // A parent that merely changed size leaves the local position as written, so the anchored
    // position stands and the next Push moves the element.
    if (local.x == _writtenLocal.x && local.y == _writtenLocal.y) return;
    _anchoredPosition = Vector2{local.x, local.y} - AnchorReference();
    _writtenLocal = {local.x, local.y};
}

void RectTransform::Push() const {
    if (_drivenByCanvas) return;
    Transform& t = GetTransform();
    const Vector3 local = t.GetLocalPosition();
    const Vector2 want = AnchorReference() + _anchoredPosition;
    if (!_written || want.x != local.x || want.y != local.y)
        t.SetLocalPosition({want.x, want.y, local.z});
    _writtenLocal = want;
    _written = true;
}

void RectTransform::SyncSelf() const {
    Pull();
    Push();
}

void RectTransform::Awake() {
    // Raised before Sync, so the parent lookups made there are already fresh.
    ++gRectEpoch;
    // Ancestors awake first, so the chain is already placed.
    Sync();
}

namespace {
void SyncBelow(const Transform& t) {
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        const Transform& child = *t.GetChild(i);
        // Objects without a RectTransform are walked through, so elements further down are still
        // reached.
        if (auto* r = child.GetGameObject().GetComponent<RectTransform>())
            r->SyncTree();
        else
            SyncBelow(child);
    }
}
}  // namespace

void RectTransform::SyncTree() const {
    SyncSelf();
    SyncBelow(GetTransform());
}

void RectTransform::Sync() const {
    // Ancestors first: a child's anchor point depends on its parent's rectangle only, but its
    // world position depends on every ancestor's placement.
    if (const RectTransform* parent = GetParentRect()) parent->Sync();
    SyncSelf();
}

Vector2 RectTransform::GetAnchoredPosition() const {
    Pull();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    Pull();
    _anchoredPosition = v;
    Push();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    // Must come before the assignment: a move made on the Transform has to be converted with the
    // old anchors, or the offset would be wrong.
    Pull();
    _anchorMin = v;
    Push();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    Pull();
    _anchorMax = v;
    Push();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    Pull();
    _anchorMin = min;
    _anchorMax = max;
    Push();
}

void RectTransform::SetPivot(const Vector2& v) {
    Pull();
    _pivot = v;
    Push();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    Pull();
    _sizeDelta = v;
    Push();
}

void RectTransform::SetSize(const Vector2& size) {
    // Adds only the missing part: at size 420 with delta 20, asking for 500 makes the delta 100.
    SetSizeDelta(_sizeDelta + (size - GetSize()));
}

Vector3 RectTransform::GetPosition() const {
    Sync();
    return GetTransform().GetPosition();
}

void RectTransform::SetPosition(const Vector3& worldPosition) {
    Sync();
    GetTransform().SetPosition(worldPosition);
    // Takes the new place over at once, while the parent's rectangle is still the one it was set
    // against.
    Pull();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Sync();
    const Rect r = GetRect();
    const Matrix4& m = GetTransform().GetLocalToWorldMatrix();
    const Vector2 local[4] = {r.Min(), {r.X + r.Width, r.Y}, r.Max(), {r.X, r.Y + r.Height}};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector3(m * Vector4(local[i], 0, 1));
}

bool RectTransform::ContainsScreenPoint(const Vector2& point) const {
    Sync();
    const Transform& t = GetTransform();
    // A scale of zero on an axis (a collapsed element) contains nothing.
    const Vector3 s = t.GetLossyScale();
    if (s.x == 0 || s.y == 0) return false;
    const Vector3 local = t.InverseTransformPoint({point.x, point.y, 0});
    return GetRect().Contains({local.x, local.y});
}

bool RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    // Both chains are settled first, so the world pose to be kept is the current one.
    Sync();
    if (parent) parent->Sync();
    if (!GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, worldPositionStays))
        return false;
    if (worldPositionStays) {
        // The Transform kept the world pose; the anchored position follows from it.
        _written = true;
        // NaN equals nothing, so Pull cannot return early and derives the anchored position even
        // if the local position happens to be unchanged.
        _writtenLocal = {std::nan(""), 0};
        Pull();
    }
    Push();
    return true;
}

}  // namespace Engine
