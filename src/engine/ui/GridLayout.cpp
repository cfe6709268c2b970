/*
 * Turns the number of active children and the node's width into cell positions. The column count
 * comes first, and rows, centring and the fitted height follow from it. No result is kept between
 * calls, so apply() picks up children added, hidden or reordered since it last ran.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

int GridLayout::activeChildren() const {
    int n = 0;
    for (int i = 0; i < node().childCount(); ++i)
        n += node().child(i).activeSelf() ? 1 : 0;
    return n;
}

float GridLayout::width() const {
    const auto e = UiLayout::element(node(), scene().screen().size());
    if (e)
        return e->rectMax.x - e->rectMin.x;
    const auto* rt = node().getComponent<RectTransform>();
    return rt ? rt->sizeDelta.x : 0.f;
}

// Gives at least 1, which the divisions by it in preferredHeight() and apply() rely on.
int GridLayout::columnCount() const {
    if (columns > 0)
        return columns;
    // A row of n cells has n - 1 gaps, so one spacing is added before dividing: width 640, cells
    // of 200 and spacing 20 give 660 / 220 = 3. The small term keeps an exact fit from rounding
    // down a column.
    const float room = width() - paddingLeft - paddingRight + spacing.x;
    const float step = cellSize.x + spacing.x;
    return step > 0.f ? std::max(1, int(std::floor(room / step + 1e-4f))) : 1;
}

float GridLayout::preferredHeight() const {
    const int n = activeChildren();
    const int cols = columnCount();
    const int rows = (n + cols - 1) / cols;
    return paddingTop + paddingBottom + float(rows) * cellSize.y + float(std::max(rows - 1, 0)) * spacing.y;
}

void GridLayout::apply() {
    const int cols = columnCount();
    const int n = activeChildren();
    float left = paddingLeft;
    if (centerColumns) {
        // With less than one full row, the cells present are centred; a short last row below full
        // ones keeps their left edge.
        const int used = std::min(cols, std::max(n, 1));
        const float rowWidth = float(used) * cellSize.x + float(used - 1) * spacing.x;
        left = paddingLeft + 0.5f * (width() - paddingLeft - paddingRight - rowWidth);
    }
    // Counts placed children only, so inactive ones leave no hole in the grid.
    int k = 0;
    for (int i = 0; i < node().childCount(); ++i) {
        Node& child = node().child(i);
        if (!child.activeSelf())
            continue;
        auto* rt = child.getComponent<RectTransform>();
        if (!rt)
            rt = &child.addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.f, 1.f};
        rt->sizeDelta = cellSize;
        const int row = k / cols, col = k % cols;
        // The local position places the child's pivot from the upper-left anchor (y up, rows go down).
        const float x = left + float(col) * (cellSize.x + spacing.x) + rt->pivot.x * cellSize.x;
        const float y =
            -(paddingTop + float(row) * (cellSize.y + spacing.y) + (1.f - rt->pivot.y) * cellSize.y);
        const Vec3 p = child.localPosition();
        child.setLocalPosition({x, y, p.z});
        ++k;
    }
    if (fitHeight)
        if (auto* own = node().getComponent<RectTransform>()) {
            // Grown from its pivot's side: with a pivot at the top the rows grow downwards.
            const float span = (own->anchorMax.y - own->anchorMin.y);
            // With the anchors apart, sizeDelta.y only adds to the parent's span and is not the
            // height itself.
            if (span == 0.f)
                own->sizeDelta.y = preferredHeight();
        }
}

} // namespace engine::ui
