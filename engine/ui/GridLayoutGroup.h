// GridLayoutGroup: places the active children of its rectangle in a grid of equal cells, row by
// row in sibling order, a fixed number of columns wide. Padding keeps the cells away from the
// rectangle's edges, spacing apart from each other; the alignment places the grid as a whole
// inside the padded rectangle when it is smaller. Each child gets the cell's size, its anchors
// and pivot set to the cell's top-left corner and centre. The grid is laid out again when a
// child is added, removed, moved among its siblings, switched on or off, or when the
// rectangle's size or the settings change.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

template <typename T>
class TypeBuilder;

/// Space kept free inside a layout's rectangle, canvas units.
struct LayoutPadding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;

    static void Reflect(TypeBuilder<LayoutPadding>& t);
};

class GridLayoutGroup final : public Component {
public:
    Vector2 GetCellSize() const { return _cellSize; }
    void SetCellSize(const Vector2& size);
    /// Gap between columns (x) and between rows (y).
    Vector2 GetSpacing() const { return _spacing; }
    void SetSpacing(const Vector2& spacing);
    const LayoutPadding& GetPadding() const { return _padding; }
    void SetPadding(const LayoutPadding& padding);
    /// At least 1.
    int GetColumns() const { return _columns; }
    void SetColumns(int columns);
    TextAnchor GetChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment);

    /// Lays the children out now (done on its own before the frame is drawn when they change).
    void LayoutNow();

    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

private:
    /// Whether the active children, their order or the rectangle's size changed since the
    /// last layout.
    bool Changed() const;

    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    LayoutPadding _padding;
    int _columns = 1;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

    bool _dirty = true;
    // What the last layout placed, to notice changes without allocating each frame.
    std::vector<ObjectHandle> _placed;
    Vector2 _laidOutSize{-1, -1};
};

}  // namespace Engine
