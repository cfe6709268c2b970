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

/// The rating question, a modal card: five stars, a line asking for a rating on the store, and the two
/// answers (rate, and not now). Nothing under it takes input while it is up. Hidden at first.
class RatingPanel {
public:
    static constexpr int sortOrder = 60;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;             ///< the canvas (ratingPanel), modal
        engine::ui::Button* rateBtn = nullptr;    ///< the answer true
        engine::ui::Button* declineBtn = nullptr; ///< the answer false
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
