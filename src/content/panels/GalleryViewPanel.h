#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The panel of a single gallery view (galleryDecorationPanel): a ribbon at the top saying the ice cream
/// below comes from the gallery, with a glint or two. Hidden at first.
class GalleryViewPanel {
public:
    static constexpr int sortOrder = 44;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr; ///< the canvas (galleryDecorationPanel)
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
