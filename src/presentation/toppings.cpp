/*
 * Gives the node's mesh renderer a random colour from the list at start. Both checks precede the
 * draw, so a node that cannot be coloured leaves the generator untouched.
 */
#include "presentation/toppings.h"

#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace presentation {

void toppings::start() {
    if (toppingColors.empty()) {
        engine::Log::warning("toppings on '" + node().name() +
                             "': toppingColors is empty; give it the colours to choose from");
        return;
    }
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::warning("toppings on '" + node().name() + "': the node has no mesh renderer to colour");
        return;
    }
    // Unlike a level-seeded pick, this advances the global generator and does not restore it.
    const engine::Color picked =
        toppingColors[static_cast<size_t>(engine::Random::range(0, static_cast<int>(toppingColors.size())))];
    renderer->ownMaterial().setColor(picked);
}

} // namespace presentation
