#pragma once

#include <functional>
#include <vector>

#include "content/props/ServingLayout.h"

namespace engine {
class Node;
class Scene;
namespace anim {
class Animator;
}
} // namespace engine

namespace presentation {
class randomCustomer;
class randomEmoji;
class skinColorChanger;
} // namespace presentation

namespace content {

/// The customers who come for the ice cream: six cartoon figures (a girl with buns, a boy in a cap, a
/// grandpa with glasses, a bear, a cat and a bunny), seen from the chest up over the counter, with big
/// heads and soft shapes. They are the children of a `customers` node whose `presentation::randomCustomer`
/// shows one per level; they wait out of sight until the controller sets their animator's "pickup" or
/// "pickupwow" (CustomerClips). Each figure has a `presentation::skinColorChanger` over the parts that
/// wear skin or fur, a hand tagged "hand" on the arm that takes the cone, and two speech bubbles (a
/// pleased one and a delighted one) whose emoji are drawn by a `presentation::randomEmoji`.
class CustomerFigures {
public:
    /// Called with the figure's root when its hand takes the cone; the scene binds it to the pickup relay
    /// (`presentation::pickUp::pickup()`).
    using PickupCallback = std::function<void(engine::Node& customer)>;

    /// Where the figures walk and what they call.
    struct Settings {
        engine::Vec3 entry = ServingLayout::customerEntry;
        engine::Vec3 atCounter = ServingLayout::customerAtCounter;
        engine::Vec3 exit = ServingLayout::customerExit;
        engine::Vec3 grab = ServingLayout::grabPoint;
        int layer = 0;
        PickupCallback onPickup;
    };

    /// The parts of one figure.
    struct Figure {
        engine::Node* root = nullptr;               ///< a child of `customers`, inactive
        engine::Node* hand = nullptr;               ///< tagged "hand"
        engine::anim::Animator* animator = nullptr; ///< bool parameters "pickup" and "pickupwow"
        presentation::skinColorChanger* skin = nullptr;
        engine::Node* bubble = nullptr;                ///< the pleased bubble (inactive)
        engine::Node* wowBubble = nullptr;             ///< the delighted bubble (inactive)
        presentation::randomEmoji* emoji = nullptr;    ///< on the pleased bubble's picture
        presentation::randomEmoji* wowEmoji = nullptr; ///< on the delighted bubble's picture
    };

    /// What build() made.
    struct Handles {
        engine::Node* customers = nullptr; ///< the parent of the figures, at the origin
        presentation::randomCustomer* chooser = nullptr;
        std::vector<Figure> figures;
    };

    /// Builds the customers node and its figures.
    static Handles build(engine::Scene& scene, const Settings& settings);
};

} // namespace content
