#pragma once

#include <array>
#include <string>

#include "game/config/flavorConfig.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
}
} // namespace engine

namespace cream {
class CreamDispenser;
}

namespace content {

/// The three on-screen tap buttons. The dispenser finds the parts of each by index, so the builder makes
/// exactly that shape: under the canvas one panel per tap slot, whose child 0 is the button (its child 0
/// the image the dispenser tints) and whose child 1 is the label the dispenser writes the flavour name
/// into.
class TapButtonPanel {
public:
    /// One tap slot's button.
    struct Key {
        engine::Node* panel = nullptr;  ///< under the canvas; slides nothing, holds the button and label
        engine::Node* button = nullptr; ///< child 0 of the panel; the dispenser slides it when pressed
        engine::Node* image = nullptr;  ///< child 0 of the button; tinted in the flavour's button colour
        engine::Node* label = nullptr;  ///< child 1 of the panel; the flavour name
    };
    /// What build() made.
    struct Handles {
        engine::Node* canvas = nullptr;
        std::array<Key, 3> keys{};
    };

    /// How dress() finishes the keys.
    struct Dress {
        bool otherLanguage = true;     ///< the flavour's name in the other edition's language under the name
        bool ownCanvas = true;         ///< the bar is a canvas of its own (false: it lies in another panel)
        bool labelsFollowKeys = false; ///< each name rides on its key as the dispenser presses it
        bool bindPour = true;          ///< holding a key pours its tap (false: the scene binds the keys)
        /// the key's side and the name's outline follow the face's tint, which the dispenser sets from
        /// the level's flavours (when the flavours are not known at dressing time)
        bool followTint = false;
    };
    /// Key size, the gap between keys and the keys' distance from the bottom of the screen, in canvas
    /// units; the middle key stands at the centre.
    static constexpr float keyWidth = 318.f;
    static constexpr float keyHeight = 232.f;
    static constexpr float keyGap = 34.f;
    static constexpr float keyBottom = 78.f;

    /// The bare shape, for the dispenser and for pours without a screen.
    static Handles build(engine::Scene& scene);

    /// The look of a phone's tap buttons: rounded keys in the flavours' button colours along the bottom of
    /// a portrait screen, a sheen, the key hint (1, 2, 3), the flavour name and, below it, the name in the
    /// other edition's language (unless `dress` says no); holding a button pours its tap of `dispenser`.
    /// Returns the buttons.
    static std::array<engine::ui::Button*, 3>
    dress(engine::Scene& scene, const Handles& handles,
          const std::array<const game::config::flavorData*, 3>& flavors, cream::CreamDispenser& dispenser,
          const Dress& dress);
    /// dress() with the sandbox's defaults.
    static std::array<engine::ui::Button*, 3>
    dress(engine::Scene& scene, const Handles& handles,
          const std::array<const game::config::flavorData*, 3>& flavors, cream::CreamDispenser& dispenser) {
        return TapButtonPanel::dress(scene, handles, flavors, dispenser, Dress{});
    }
};

} // namespace content
