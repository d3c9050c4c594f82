/*
 * Arranges the active children of an object in cells of one size, filling each row from the left
 * before starting the next one below. Setters only mark the layout dirty, so several changes cost
 * one LayoutNow in LateUpdate. That pass also runs when Changed finds a different rectangle size
 * or child list from the one the last layout recorded. OnEnable lays out at once.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

/// A child the grid gives a cell: active and not about to go.
bool Placed(const GameObject& child) {
    return child.IsActiveSelf() && !child.IsDestroyed();
}

}  // namespace

void LayoutPadding::Reflect(TypeBuilder<LayoutPadding>& t) {
    t.Field("Left", &LayoutPadding::Left)
        .Field("Right", &LayoutPadding::Right)
        .Field("Top", &LayoutPadding::Top)
        .Field("Bottom", &LayoutPadding::Bottom);
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("CellSize", &GridLayoutGroup::_cellSize)
        .Field("Spacing", &GridLayoutGroup::_spacing)
        .Field("Padding", &GridLayoutGroup::_padding)
        .Field("Columns", &GridLayoutGroup::_columns)
        .Field("ChildAlignment", &GridLayoutGroup::_childAlignment);
}

void GridLayoutGroup::SetCellSize(const Vector2& size) {
    _cellSize = size;
    _dirty = true;
}

void GridLayoutGroup::SetSpacing(const Vector2& spacing) {
    _spacing = spacing;
    _dirty = true;
}

void GridLayoutGroup::SetPadding(const LayoutPadding& padding) {
    _padding = padding;
    _dirty = true;
}

void GridLayoutGroup::SetColumns(int columns) {
    // At least one column, as LayoutNow divides by this number.
    _columns = std::max(columns, 1);
    _dirty = true;
}

void GridLayoutGroup::SetChildAlignment(TextAnchor alignment) {
    _childAlignment = alignment;
    _dirty = true;
}

void GridLayoutGroup::OnEnable() {
    _dirty = true;
    LayoutNow();
}

void GridLayoutGroup::LateUpdate() {
    if (_dirty || Changed()) LayoutNow();
}

// Compares handles in child order, so adding, removing, reordering or toggling a child is noticed;
// an edit to a child's own rectangle is not.
bool GridLayoutGroup::Changed() const {
    const RectTransform* self = GetComponent<RectTransform>();
    if (self && self->GetSize() != _laidOutSize) return true;
    const Transform& t = GetTransform();
    std::size_t active = 0;
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        const GameObject& child = t.GetChild(i)->GetGameObject();
        if (!Placed(child)) continue;
        if (active >= _placed.size() || _placed[active] != child.GetHandle()) return true;
        ++active;
    }
    return active != _placed.size();
}

void GridLayoutGroup::LayoutNow() {
    _dirty = false;
    // Recorded afresh together with _laidOutSize, as the state Changed compares with.
    _placed.clear();
    Transform& t = GetTransform();
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->GetGameObject();
        if (Placed(child)) _placed.push_back(child.GetHandle());
    }
    RectTransform* self = GetComponent<RectTransform>();
    const Vector2 size = self ? self->GetSize() : Vector2{0, 0};
    _laidOutSize = size;

    // Limited again because the reflected field can be set without SetColumns.
    const int columns = std::max(_columns, 1);
    const int count = static_cast<int>(_placed.size());
    const int usedColumns = std::min(count, columns);
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give 0.
    const int rows = (count + columns - 1) / columns;
    const float gridW = usedColumns * _cellSize.x + std::max(usedColumns - 1, 0) * _spacing.x;
    const float gridH = rows * _cellSize.y + std::max(rows - 1, 0) * _spacing.y;
    // Goes negative when the grid is larger than the padded rectangle; cells are never shrunk to
    // fit.
    const float freeW = size.x - _padding.Left - _padding.Right - gridW;
    const float freeH = size.y - _padding.Top - _padding.Bottom - gridH;
    // Positions from the rectangle's top-left corner, x right and y down.
    const float left = _padding.Left + freeW * 0.5f * HorizontalIndex(_childAlignment);
    const float top = _padding.Top + freeH * 0.5f * VerticalIndex(_childAlignment);

    int index = 0;
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->GetGameObject();
        if (!Placed(child)) continue;
        const int column = index % columns;
        const int row = index / columns;
        ++index;
        RectTransform* r = child.GetComponent<RectTransform>();
        // The index has already moved on, so a child without a RectTransform leaves its cell
        // empty, in step with the count above.
        if (!r) continue;
        // Anchors sit at the parent's top-left corner and the pivot at the cell's centre, hence
        // the added half cell and the negated y. With left 0, cells 100 wide and spacing 10,
        // column 2 is centred at 2 * 110 + 50 = 270.
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0.5f, 0.5f});
        r->SetSizeDelta(_cellSize);
        r->SetAnchoredPosition({left + column * (_cellSize.x + _spacing.x) + _cellSize.x * 0.5f,
                                -(top + row * (_cellSize.y + _spacing.y) + _cellSize.y * 0.5f)});
    }
}

}  // namespace Engine
