/*
 * Changes the active state and layer of scene nodes.
 */
#include "game/NodeSwitch.h"

#include "engine/Node.h"
#include "engine/Random.h"

namespace game {

void NodeSwitch::set(const engine::Ref<engine::Node>& node, bool shown) {
    if (node)
        node->setActive(shown);
}

// The other nodes keep their state, so to see just one, the caller must have hidden the rest.
void NodeSwitch::oneAtRandom(const std::vector<engine::Ref<engine::Node>>& nodes) {
    if (!nodes.empty())
        set(nodes[size_t(engine::Random::range(0, int(nodes.size())))], true);
}

void NodeSwitch::setLayerDeep(engine::Node& node, int layer) {
    node.setLayer(layer);
    for (int i = 0; i < node.childCount(); ++i)
        setLayerDeep(node.child(i), layer);
}

} // namespace game
