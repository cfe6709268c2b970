#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The pour screen's heads-up display: the shop sign at the top (title and subtitle from the strings
/// table), the stack progress pill with its caption, and the frame-time overlay (hidden until shown).
class HudPanel {
public:
    /// What build() made.
    struct Handles {
        engine::Node* hud = nullptr;               ///< the canvas
        engine::ui::Image* progressFill = nullptr; ///< filled horizontally with the laid turns
        engine::ui::Text* progressText = nullptr;  ///< the caption on the pill
        engine::Node* overlay = nullptr;           ///< the frame-time panel, inactive at first
        engine::ui::Text* overlayText = nullptr;   ///< its figures
    };

    /// Builds the display above the tap buttons; texts come from `texts` in the program's edition.
    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
