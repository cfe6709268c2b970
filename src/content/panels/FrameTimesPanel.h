#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Text;
}
} // namespace engine

namespace content {

/// The frame-time overlay (F3): a dark panel at the lower left with its figures, hidden at first; pointers
/// go through it.
class FrameTimesPanel {
public:
    struct Handles {
        engine::Node* canvas = nullptr;   ///< its own canvas, or null when built onto another
        engine::Node* overlay = nullptr;  ///< the panel, inactive at first
        engine::ui::Text* text = nullptr; ///< its figures
    };

    /// Builds the panel onto the canvas node `parent`, its lower edge `bottom` canvas units
    /// above the bottom of the screen.
    static Handles build(engine::Scene& scene, engine::Node& parent, float bottom = 330.f);
    /// Builds the panel on a canvas of its own above everything of the game, clear of the tap keys.
    static Handles build(engine::Scene& scene);
};

} // namespace content
