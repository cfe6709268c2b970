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

/// The start menu, up until the first pour: the level ribbon between the balance counters, the tools
/// down the left (gallery, cone shop with its badge, shop upgrade with its price) and the right
/// (haptics, sound), and a hint above the taps. The shapes the controller relies on: the cone shop
/// badge is a child of the cone shop button's node; the upgrade button's node carries the button and
/// its child 2 the price label; the haptics button's node has the "on" icon as child 0 and the "off"
/// icon as child 1, both hidden until the controller shows one. The sound button shows both of its
/// icons hidden too; showSound() picks one.
class MenuPanel {
public:
    static constexpr int sortOrder = 20;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;              ///< the canvas (menuPanel)
        engine::ui::Text* levelLabel = nullptr;    ///< on the level ribbon
        engine::ui::Button* galleryBtn = nullptr;  ///< opens the gallery
        engine::ui::Button* coneShopBtn = nullptr; ///< opens the cone shop
        engine::Node* coneShopAlert = nullptr;     ///< the badge; its parent is the cone shop button's node
        engine::Node* shopUpgradeBtn = nullptr;    ///< the upgrade button's node
        engine::ui::Button* shopUpgradeButton = nullptr; ///< on that node
        engine::ui::Text* upgradePrice = nullptr;        ///< on child 2 of that node
        engine::ui::Button* hapticBtn = nullptr;         ///< its node: child 0 "on", child 1 "off"
        engine::ui::Button* soundBtn = nullptr;
        engine::Node* soundOn = nullptr; ///< the sound button's icons
        engine::Node* soundOff = nullptr;
        engine::Node* playHint = nullptr; ///< the pill above the taps
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
    /// Shows the sound button's icon for the setting.
    static void showSound(const Handles& handles, bool muted);
};

} // namespace content
