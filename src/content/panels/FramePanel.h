#pragma once

#include <vector>

namespace engine {
class Node;
class Scene;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace content {

/// The shop's frame over the game: a striped awning along the top of the screen and the two balance
/// counters under it, money on the left and gems on the right, each a pill with its coin or gem. It
/// stays up through play, the match and the mystery box, so payments and flying gems land on it; the
/// decoration and the gallery views hide it. The gem counter's label node is the whole counter, so
/// hiding the label (the old configuration has no gems) hides the pill and its gem too.
class FramePanel {
public:
    /// Drawn above the result panels, so gems fly into the counter over them.
    static constexpr int sortOrder = 40;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;            ///< the canvas (framePanel)
        engine::ui::Text* moneyLabel = nullptr;  ///< on the money pill's node
        engine::ui::Text* gemLabel = nullptr;    ///< on the gem pill's node
        engine::Node* moneyCounter = nullptr;    ///< the money pill
        engine::Node* gemCounter = nullptr;      ///< the gem pill
        engine::Node* gemIcon = nullptr;         ///< where flying gems go
        engine::Node* coinIcon = nullptr;        ///< where coins go
        std::vector<engine::ui::Image*> accents; ///< the awning's coloured stripes and their scallops
    };

    static Handles build(engine::Scene& scene);
};

} // namespace content
