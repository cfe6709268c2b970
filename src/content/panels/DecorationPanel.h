#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
}
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The end of a gallery view (decorationPanel): a caption praising the ice cream and a big key back to
/// the shop (home). Hidden at first.
class DecorationPanel {
public:
    static constexpr int sortOrder = 46;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;          ///< the canvas (decorationPanel)
        engine::ui::Button* homeBtn = nullptr; ///< back to the shop
        engine::Node* caption = nullptr;       ///< the praise above it
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
