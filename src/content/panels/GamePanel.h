#pragma once

#include <array>

#include "content/panels/StarSlot.h"
#include "content/panels/TapButtonPanel.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The panel of play: the pour's progress bar with the three stars under it, the restart key in the
/// top left, the target picture in its frame in the top right and the tap button bar along the
/// bottom. Shapes the controller relies on: each star as StarSlot makes it; the target picture's node
/// is a child of its frame's node (hiding the frame hides the picture); the tap bar, once attached, is
/// a child of the panel and the parent of each key's panel, so the parent of the parent of a tap button
/// is the bar.
class GamePanel {
public:
    static constexpr int sortOrder = 10;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;                  ///< the canvas (gamePanel)
        engine::Node* progressBar = nullptr;           ///< the track
        engine::ui::Image* levelProgressBar = nullptr; ///< its fill, 0 at the start
        std::array<StarSlot::Handles, 3> stars{};
        engine::Node* targetFrame = nullptr;    ///< the frame of the target picture
        engine::ui::Image* targetImg = nullptr; ///< the picture, a child of the frame
        engine::ui::Text* targetCaption = nullptr;
        engine::ui::Button* restartBtn = nullptr;
        engine::Node* tapBar = nullptr; ///< set by attachTapBar
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
    /// Moves the tap button bar into the panel (before the keys are dressed with
    /// TapButtonPanel::Dress::ownCanvas false), so it shows and hides with the panel.
    static void attachTapBar(Handles& handles, const TapButtonPanel::Handles& bar);
};

} // namespace content
