#pragma once

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The share sheet of the Chinese SDK's stand-in: a modal card rising from the bottom with the
/// title, a preview of the video (its card's title, description and the file's name) and the two
/// answers, post and cancel. Drawn over the game and the banner, under a full-screen ad card; it
/// survives scene loads (the SDK holds on to it). Hidden until shown.
class ShareSheetPanel {
public:
    static constexpr int sortOrder = 950;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr; ///< the canvas, modal
        engine::ui::Text* cardTitle = nullptr;
        engine::ui::Text* cardDescription = nullptr;
        engine::ui::Text* fileName = nullptr;
        engine::ui::Button* postBtn = nullptr;
        engine::ui::Button* cancelBtn = nullptr;
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
