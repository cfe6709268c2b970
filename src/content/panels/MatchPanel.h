#pragma once

#include <array>

#include "content/panels/StarSlot.h"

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

/// The result of a level: a card with the headline ribbon, three stars (each as StarSlot makes it),
/// the target picture, the match label ("Match 87%") over the percentage bar, and under the card the two
/// choices: decorate (a rewarded ad, triple money) and collect (single money), each with its amount
/// beside a coin. The Chinese edition adds a share key on the card's corner, hidden until a recording
/// exists.
class MatchPanel {
public:
    static constexpr int sortOrder = 30;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;                  ///< the canvas (matchPanel); hidden at first
        engine::ui::Image* matchProgressBar = nullptr; ///< the bar's fill
        engine::ui::Text* matchLabel = nullptr;
        std::array<StarSlot::Handles, 3> stars{}; ///< matchStars
        engine::ui::Image* matchTargetImg = nullptr;
        engine::ui::Button* collectBtn = nullptr;       ///< the plain choice
        engine::ui::Text* collectLabel = nullptr;       ///< "+200"
        engine::ui::Button* tripleBtn = nullptr;        ///< the rewarded choice ("decoration")
        engine::ui::Text* tripleCollectLabel = nullptr; ///< "+600"
        engine::ui::Button* shareBtn = nullptr;         ///< Chinese edition only, else null; hidden
        engine::Node* shareNode = nullptr;
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts, bool chinese);
};

} // namespace content
