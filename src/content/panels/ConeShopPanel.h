#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace engine {
class Node;
class Scene;
class Sprite;
namespace ui {
class Button;
class Image;
class PagedView;
class Text;
} // namespace ui
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// The cone shop: over a warm wall, a close key and the title at the top with the gem counter (and its
/// rewarded "+100" key), the tier's name in its colour, a card holding a paged snap-scroll view of four
/// pages of nine cone items, and the buy key with the price under it (or, once a page is complete, a
/// notice in its place). Each item is a pressable node whose children are, by index: 0 the card with
/// the cone's picture, 1 the lock cover (shown), 2 the equipped mark and 3 the owned mark (both hidden),
/// the shape the shop expects. The highlight that hops over the candidates of a draw lies under the
/// items (a glowing frame round the one it is on) and is clear until a draw; the prize's confetti
/// waits inactive. The panel is hidden at first and modal while shown.
class ConeShopPanel {
public:
    static constexpr int sortOrder = 52;
    static constexpr int pages = 4;
    static constexpr int perPage = 9;
    /// The side of an item, canvas units.
    static constexpr float itemSize = 272.f;

    /// One shop item.
    struct Item {
        engine::Node* root = nullptr; ///< the item (cone id = its index)
        engine::ui::Button* button = nullptr;
        engine::ui::Image* picture = nullptr; ///< the cone's picture
        engine::Node* lock = nullptr;         ///< child 1
        engine::Node* equipped = nullptr;     ///< child 2
        engine::Node* owned = nullptr;        ///< child 3
    };

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr; ///< the canvas (the shop panel)
        engine::ui::Button* closeBtn = nullptr;
        engine::ui::Button* buyBtn = nullptr;          ///< unlockCone
        engine::ui::Text* priceLabel = nullptr;        ///< on the buy key
        engine::ui::Button* gemsBtn = nullptr;         ///< the rewarded ad for gems
        engine::ui::Text* gemLabel = nullptr;          ///< the gem balance
        std::array<engine::ui::Text*, 2> tierLabels{}; ///< [0] the name's shade, [1] the name in its colour
        engine::ui::PagedView* pages = nullptr;
        std::vector<engine::Node*> pageNodes;
        std::vector<Item> items; ///< by cone id
        engine::ui::Image* highlight = nullptr;
        engine::Node* confetti = nullptr;
        engine::Node* completeNotice = nullptr; ///< shown while the buy key is hidden
        std::vector<engine::Color> tierColors;
        std::vector<std::string> tierNames;        ///< the global edition's
        std::vector<std::string> tierNamesChinese; ///< the Chinese edition's
    };

    /// Builds the panel; `pictures` holds one cone picture per cone id (ConeIcons).
    static Handles build(engine::Scene& scene, const game::config::StringTable& texts,
                         const std::vector<std::shared_ptr<engine::Sprite>>& pictures);
};

} // namespace content
