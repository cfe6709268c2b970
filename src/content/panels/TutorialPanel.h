#pragma once

#include <vector>

namespace engine {
class Node;
class Scene;
namespace ui {
class CanvasGroup;
}
} // namespace engine

namespace game::config {
class StringTable;
}

namespace content {

/// A tutorial overlay over the tap keys: a pointing hand pressing each key it shows, and a bubble with
/// the lesson. The controller fades its canvas group to alpha 0 when play starts and leaves the overlay
/// active, so nothing in it catches a pointer: the keys under the hands stay pressable. Hidden at first.
class TutorialPanel {
public:
    static constexpr int sortOrder = 25;

    /// Which lesson.
    enum class Lesson {
        Pour,  ///< level 1: hold the first tap to pour
        Swirl, ///< level 11: hold two taps together for a swirl
    };

    /// What build() made.
    struct Handles {
        engine::Node* root = nullptr;             ///< the canvas (an element of tutorial)
        engine::ui::CanvasGroup* group = nullptr; ///< on root, faded by the controller
        std::vector<engine::Node*> hands;         ///< one per key shown
    };

    static Handles build(engine::Scene& scene, const game::config::StringTable& texts, Lesson lesson);
};

} // namespace content
