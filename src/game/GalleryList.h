#pragma once

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Vec.h"

namespace engine {
class Node;
class Texture;
namespace ui {
class GridLayout;
}
} // namespace engine

namespace platform {
class SaveStore;
}

namespace game {

/// The thumbnail list of the gallery panel: a scroll view whose content (the container, laid out by a
/// GridLayout of three columns that fits its height to its rows) holds a thumbnail per entry. Scene start
/// only counts the entries and sizes the content for all their rows; thumbnails are made while the panel
/// is shown, and only for the rows on screen and one row beyond each edge: the same few thumbnail nodes
/// are handed the entries that scroll into view, and the rows above and below them are kept as the grid's
/// padding, so the scroll range is that of the whole list. Pictures come from GalleryThumbnails, which is
/// asked for the shown rows first and two rows more each way. A container without a GridLayout gets a
/// thumbnail for every entry.
class GalleryList {
public:
    /// Rows made beyond each edge of the view, and rows whose pictures are loaded beyond those.
    static constexpr int marginRows = 1;
    static constexpr int prefetchRows = 2;
    /// Rows taken to be on screen while the view cannot be laid out (no canvas yet).
    static constexpr int fallbackRows = 6;

    GalleryList() = default;
    /// A copy starts empty (a cloned controller lists its own gallery at its scene start).
    GalleryList(const GalleryList&) {}
    GalleryList& operator=(const GalleryList&) = delete;

    /// Scene start: `count` entries (0, 1, ... count - 1) are to be listed in `container` from clones of
    /// `itemTemplate` (a galleryItem on the node, its picture's image on child 1).
    void list(engine::Node* container, engine::Node* itemTemplate, int count);
    /// Every frame while the gallery is shown: places thumbnails for the rows in view and gives each its
    /// entry and picture (or the loading placeholder).
    void update(const platform::SaveStore& store);

    /// The number of entries listed.
    int count() const { return _count; }
    /// The thumbnail nodes made so far; the shown ones hold consecutive entries from firstShown().
    const std::vector<engine::Ref<engine::Node>>& items() const { return _items; }
    /// The entry of the first shown thumbnail.
    int firstShown() const { return _first; }
    /// The number of shown thumbnails.
    int shown() const { return _shown; }

private:
    struct Rows {
        int first = 0;
        int last = 0;
    };
    Rows visibleRows(int rows) const;
    engine::Node* item(int index);
    void show(engine::Node& node, int entry, const std::shared_ptr<engine::Texture>& picture);

    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Node> _template;
    engine::Ref<engine::ui::GridLayout> _grid;
    int _count = 0;
    int _columns = 3;
    float _pitch = 0.f;
    float _padTop = 0.f;
    float _padBottom = 0.f;
    int _first = 0;
    int _shown = 0;
    bool _warned = false;
    std::vector<engine::Ref<engine::Node>> _items;
};

} // namespace game
