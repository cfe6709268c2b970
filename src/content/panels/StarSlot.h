#pragma once

#include <string>

#include "content/kit/UiKit.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace content {

/// One star of the game panel or the match panel, in the shape the controller relies on: the star's
/// node shows the dim socket; its child 0 is the lit star and its child 1 the star effect (a
/// presentation::starFx that lights child 0 when the effect first appears, with the scene's star burst).
/// Both children start hidden; the controller shows child 1.
class StarSlot {
public:
    /// What build() made.
    struct Handles {
        engine::Node* node = nullptr; ///< the star (an element of stars / matchStars)
        engine::Node* lit = nullptr;  ///< child 0; pops in when shown
        engine::Node* fx = nullptr;   ///< child 1; the effect
    };

    static Handles build(engine::Scene& scene, const std::string& name, engine::Node* parent,
                         const UiKit::Place& place);
};

} // namespace content
