#pragma once

#include <vector>

#include "engine/Ref.h"

namespace engine {
class Node;
}

namespace game {

/// The small scene switches the controller's steps are made of: showing and hiding nodes that may be
/// missing from a scene, one of a set at random, a layer for a whole subtree.
class NodeSwitch {
public:
    /// Shows or hides the node; nothing when it is not set or has gone.
    static void set(const engine::Ref<engine::Node>& node, bool shown);
    /// Shows one of the nodes, drawn uniformly from the global generator; nothing for none.
    static void oneAtRandom(const std::vector<engine::Ref<engine::Node>>& nodes);
    /// Puts the node and everything under it on a render layer.
    static void setLayerDeep(engine::Node& node, int layer);
};

} // namespace game
