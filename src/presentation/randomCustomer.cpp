#include "presentation/randomCustomer.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "presentation/LevelSeed.h"

namespace presentation {

uint32_t randomCustomer::levelSeed(int level, int seed) {
    // Unsigned arithmetic wraps by definition; the signed product would be undefined past the int range.
    return static_cast<uint32_t>(level) * static_cast<uint32_t>(seed);
}

void randomCustomer::start() {
    const int figures = node().childCount();
    if (figures == 0) {
        engine::Log::warning("randomCustomer on '" + node().name() +
                             "': the node has no children; add the customer figures below it");
        return;
    }
    const int level = LevelSeed::savedLevel("randomCustomer");
    node().child(LevelSeed::pick(levelSeed(level, seed), figures)).setActive(true);
}

} // namespace presentation
