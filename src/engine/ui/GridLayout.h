#pragma once

#include "engine/Behaviour.h"
#include "engine/Vec.h"

namespace engine::ui {

/// Lays the active children of its node out in a grid of equal cells, row by row from the upper left:
/// `columns` cells per row (0: as many as fit the node's width), each `cellSize` units with `spacing`
/// between them and `padding` inside the node's edges. Every child gets a RectTransform anchored at the
/// node's upper left, sized to its cell and placed by its local position. With `fitHeight` the node's
/// own height follows its rows when its vertical anchors meet (a scroll view's content grows with its
/// items). Lays out every frame
/// while active, and at once through apply().
class GridLayout final : public Behaviour {
public:
    Vec2 cellSize{200.f, 200.f}; ///< scene; canvas units
    Vec2 spacing{0.f, 0.f};      ///< scene; between cells, canvas units
    float paddingLeft = 0.f;     ///< scene
    float paddingRight = 0.f;    ///< scene
    float paddingTop = 0.f;      ///< scene
    float paddingBottom = 0.f;   ///< scene
    int columns = 0;             ///< scene; cells per row, 0 for as many as fit
    bool centerColumns = false;  ///< scene; the rows are centred across the node instead of left-aligned
    bool fitHeight = false;      ///< scene; the node's height follows its rows

    /// Places the children now.
    void apply();
    /// Cells per row for the node's present width.
    int columnCount() const;
    /// The height the rows need, padding included.
    float preferredHeight() const;

    void update() override { apply(); }

private:
    int activeChildren() const;
    float width() const;
};

} // namespace engine::ui
