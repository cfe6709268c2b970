#pragma once

#include <functional>
#include <memory>

namespace engine {
class Node;
class Scene;
namespace anim {
class Animator;
}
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

/// The mystery box after a level: the title, the progress bar towards the next box (the fill's parent
/// is the whole bar, with the percentage on it), the box itself and the next, open and double keys,
/// all hidden until the controller shows them. The box rests at scale 10 (its pieces are a tenth of
/// their size on screen), so the burst's growth to scale 15 is a pop of half its size. It carries an
/// animator, disabled until the box opens, whose
/// opening clip shakes the box, throws off the lid and calls `onBurst` as the lid flies. Also made: the
/// templates of a flying gem and of the reward label, and the node the gems and label are placed
/// under (at the box).
class MysteryBoxPanel {
public:
    static constexpr int sortOrder = 30;
    /// The box's scale at rest, and when it bursts.
    static constexpr float restScale = 10.f;
    /// Seconds into the opening clip at which the lid flies off and the gems burst out.
    static constexpr float burstTime = 0.5f;

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;                   ///< the canvas (mysteryBoxPanel); hidden
        engine::Node* bar = nullptr;                    ///< the whole bar: the fill's parent
        engine::ui::Image* fillBar = nullptr;           ///< mysteryBoxFillBar
        engine::ui::Text* progressLabel = nullptr;      ///< "60%"
        engine::Node* box = nullptr;                    ///< mysteryBoxT; hidden
        engine::anim::Animator* animator = nullptr;     ///< on the box; disabled
        std::shared_ptr<std::function<void()>> onBurst; ///< what the opening clip calls at the burst
        engine::Node* nextBtn = nullptr;                ///< hidden
        engine::Node* openBtn = nullptr;                ///< hidden
        engine::Node* doubleBtn = nullptr;              ///< hidden
        engine::ui::Button* next = nullptr;
        engine::ui::Button* open = nullptr;
        engine::ui::Button* twice = nullptr;    ///< the double key's button
        engine::Node* gemTemplate = nullptr;    ///< a template: one flying gem
        engine::Node* amountTemplate = nullptr; ///< a template: "+40", a text label
        engine::Node* flights = nullptr;        ///< the parent of the label and the gems
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts);
};

} // namespace content
