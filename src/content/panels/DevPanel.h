#pragma once

#include <array>

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
class ColorPicker;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The developer's colour panel along the bottom of the screen: four colour pickers in a row (frame,
/// background, ground, fog), each under its name, and the two keys that switch the frame images and the
/// background sets. The panel leaves the rest of the screen to the game and is hidden at first. It also
/// builds the second background set, a plain stage behind the machine (hidden), for the background key.
class DevPanel {
public:
    static constexpr int sortOrder = 800;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr; ///< the canvas
        /// frame, background, ground, fog, in that order
        std::array<engine::ui::ColorPicker*, 4> pickers{};
        engine::ui::Button* frameBtn = nullptr; ///< enableFrame
        engine::ui::Button* bgBtn = nullptr;    ///< enablebg
        engine::Node* stage = nullptr;          ///< the second background set, hidden
    };

    /// Builds the panel, and the stage at the back wall's depth with the counter top at `counterTop`.
    static Handles build(engine::Scene& scene, const game::config::StringTable& texts, float counterTop);
};

} // namespace content
