/*
 * Shows a long gallery with a small pool of item nodes, made only for the rows in or near the
 * view. list() must come first: it stores the nodes and measures the grid. update() then finds the
 * visible rows, lets grid padding stand in for the rest, requests pictures and refills the pool.
 * Pool node k holds entry `_first` + k, so a node's entry changes as the list scrolls.
 */
#include "game/GalleryList.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/GalleryThumbnails.h"
#include "game/galleryItem.h"

namespace game {

void GalleryList::list(engine::Node* container, engine::Node* itemTemplate, int count) {
    _container = container;
    _template = itemTemplate;
    _count = std::max(0, count);
    _grid = container ? container->getComponent<engine::ui::GridLayout>() : nullptr;
    if (_grid) {
        // At least one column, as the row counts divide by this.
        _columns = _grid->columns > 0 ? _grid->columns : std::max(1, _grid->columnCount());
        _pitch = _grid->cellSize.y + _grid->spacing.y;
        _padTop = _grid->paddingTop;
        _padBottom = _grid->paddingBottom;
        // The content is as tall as all the rows from the start, so the scroll range is right at once.
        const int rows = (_count + _columns - 1) / _columns;
        _grid->paddingTop = _padTop;
        // Counted as if no item stood in the grid. Ten entries in 3 columns make 4 rows; with
        // cells of 300 and spacing 20 they need 4 * 320 - 20 = 1260, since the last row has no gap
        // after it.
        _grid->paddingBottom = _padBottom + float(rows) * _pitch - (rows > 0 ? _grid->spacing.y : 0.f);
    }
}

GalleryList::Rows GalleryList::visibleRows(int rows) const {
    // Until the view can be laid out, the first few rows are taken as visible.
    Rows r{0, std::min(rows, fallbackRows) - 1};
    engine::Node* content = _container.get();
    engine::Node* view = content ? content->parent() : nullptr;
    if (!view || _pitch <= 0.f)
        return r;
    const engine::Vec2 screen = content->scene().screen().size();
    const auto viewRect = engine::ui::UiLayout::element(*view, screen);
    const auto contentRect = engine::ui::UiLayout::element(*content, screen);
    if (!viewRect || !contentRect)
        return r;
    const auto corners = viewRect->screenCorners();
    // The view's upper and lower edges in the content's own units, counted down from the content's top.
    const float top = contentRect->rectMax.y - contentRect->toLocal(corners[3]).y;
    const float bottom = contentRect->rectMax.y - contentRect->toLocal(corners[0]).y;
    // The measure starts from the stored `_padTop`, not the grid's present padding, which update()
    // changes. With a pitch of 320, `_padTop` 40 and the view spanning 700..1700, the rows are
    // floor(660 / 320) = 2 to floor(1660 / 320) = 5.
    r.first = int(std::floor((std::min(top, bottom) - _padTop) / _pitch));
    r.last = int(std::floor((std::max(top, bottom) - _padTop) / _pitch));
    // Content pulled past an end gives rows outside the list; clamping keeps at least one real
    // row.
    r.first = std::clamp(r.first, 0, std::max(0, rows - 1));
    r.last = std::clamp(r.last, r.first, std::max(0, rows - 1));
    return r;
}

// Grows the pool up to `index` and reuses it afterwards. The result can be null, so callers check
// it.
engine::Node* GalleryList::item(int index) {
    while (int(_items.size()) <= index) {
        engine::Node& clone = _container->scene().instantiate(*_template, _container.get());
        _items.emplace_back(clone);
    }
    return _items[size_t(index)].get();
}

void GalleryList::show(engine::Node& node, int entry, const std::shared_ptr<engine::Texture>& picture) {
    if (auto* gi = node.getComponent<galleryItem>())
        gi->entry = entry;
    if (!node.activeSelf())
        node.setActive(true);
    engine::ui::Image* image =
        node.childCount() > 1 ? node.child(1).getComponent<engine::ui::Image>() : nullptr;
    // The entry is set and the node active by now, so an item without an image still appears, only
    // without its picture. The warning is logged once, not for each item.
    if (!image) {
        if (!_warned)
            engine::Log::warning("gallery: the thumbnail template has no image on its child 1; "
                                 "the pictures are not shown");
        _warned = true;
        return;
    }
    // show() runs for each shown node on every update, so a new sprite is made only when the
    // picture differs.
    if (!image->sprite || image->sprite->texture != picture)
        image->sprite = std::make_shared<engine::Sprite>(picture);
}

void GalleryList::update(const platform::SaveStore& store) {
    if (!_container || !_template || _count == 0)
        return;
    GalleryThumbnails& thumbnails = GalleryThumbnails::shared();
    const int rows = (_count + _columns - 1) / _columns;

    int firstEntry = 0;
    int lastEntry = _count - 1;
    Rows view{0, rows - 1};
    if (_grid) {
        view = visibleRows(rows);
        const int firstRow = std::max(0, view.first - marginRows);
        const int lastRow = std::min(rows - 1, view.last + marginRows);
        firstEntry = firstRow * _columns;
        // The last row may be partly filled. With 10 entries in 3 columns, rows 1 to 3 give
        // entries 3 to min(9, 11) = 9.
        lastEntry = std::min(_count - 1, (lastRow + 1) * _columns - 1);
        // The rows above and below the made ones stand as padding, so the content keeps its height and
        // the made rows sit where their entries belong.
        _grid->paddingTop = _padTop + float(firstRow) * _pitch;
        // Each row left out adds one full pitch, its cell and its gap, so the total height is the
        // same whichever rows are made.
        _grid->paddingBottom = _padBottom + float(rows - 1 - lastRow) * _pitch;
    }

    // Pictures: the rows in view first, then outwards.
    std::vector<int> wanted;
    const int from = std::max(0, view.first - marginRows - prefetchRows);
    const int to = std::min(rows - 1, view.last + marginRows + prefetchRows);
    const auto addRow = [&](int row) {
        for (int e = row * _columns; e < std::min(_count, (row + 1) * _columns); ++e)
            wanted.push_back(e);
    };
    for (int row = view.first; row <= view.last; ++row)
        addRow(row);
    // Goes on while either side has rows left, so reaching the list's start does not cut off the
    // rows below. With rows 4 and 5 in view the order continues 3, 6, 2, 7.
    for (int d = 1; view.first - d >= from || view.last + d <= to; ++d) {
        if (view.first - d >= from)
            addRow(view.first - d);
        if (view.last + d <= to)
            addRow(view.last + d);
    }
    thumbnails.want(store, wanted);
    thumbnails.pump(store);

    _first = firstEntry;
    _shown = lastEntry - firstEntry + 1;
    for (int k = 0; k < _shown; ++k) {
        engine::Node* node = item(k);
        if (!node)
            continue;
        auto picture = thumbnails.find(store, firstEntry + k);
        // The loading picture stands in until find() returns the real one, which a later update
        // then shows.
        show(*node, firstEntry + k, picture ? picture : GalleryThumbnails::loadingPicture());
    }
    // Surplus nodes are hidden, not destroyed, so show() can bring them back without a new clone.
    for (size_t k = size_t(_shown); k < _items.size(); ++k)
        if (engine::Node* node = _items[k].get(); node && node->activeSelf())
            node->setActive(false);
    // The grid is applied last, once the padding and the set of active items are final.
    if (_grid)
        _grid->apply();
}

} // namespace game
