#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
class Image;
class ScrollView;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The gallery list: a card under the title ribbon holding a scroll view of thumbnails in three
/// columns (the container lays its children out in a grid and grows with them), the notice for an
/// empty gallery as child 2 of the panel's node (hidden until the controller shows it), and a back key
/// in the top left. The thumbnail template has the picture's image on its child 1 and a button on its
/// node. The panel is hidden at first; back (bound by the scene) and the desktop's Esc close it.
class GalleryPanel {
public:
    static constexpr int sortOrder = 50;
    /// Thumbnail cells, canvas units.
    static constexpr float cell = 284.f;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;                 ///< the canvas (galleryPanel)
        engine::Node* emptyNotice = nullptr;          ///< child 2 of root
        engine::ui::ScrollView* scroll = nullptr;     ///< on the viewport
        engine::Node* galleryItemContainer = nullptr; ///< the scroll content; thumbnails go here
        engine::Node* galleryItemTemplate = nullptr;  ///< a template
        engine::ui::Button* backBtn = nullptr;
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
