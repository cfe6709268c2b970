/*
 * Picks one material by the saved level and assigns it to the listed renderers.
 */
#include "presentation/skinColorChanger.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "presentation/LevelSeed.h"

namespace presentation {

void skinColorChanger::start() {
    // Must come before the pick, which needs a count of at least 1.
    if (skinMats.empty()) {
        engine::Log::warning("skinColorChanger on '" + node().name() +
                             "': skinMats is empty; give it the skin materials to choose from");
        return;
    }
    const int level = LevelSeed::savedLevel("skinColorChanger");
    // Drawn once, ahead of the loop, so that the body parts match; null renderers are skipped.
    const int index = LevelSeed::pick(static_cast<uint32_t>(level), static_cast<int>(skinMats.size()));
    for (const auto& renderer : smr)
        if (renderer)
            renderer->material = skinMats[static_cast<size_t>(index)];
}

} // namespace presentation
