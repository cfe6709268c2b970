/*
 * Picks a sprite from the list on each enabling, leaving the image unchanged when the list is
 * empty.
 */
#include "presentation/randomEmoji.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace presentation {

void randomEmoji::onEnable() {
    img = getComponent<engine::ui::Image>();
    if (!img) {
        engine::Log::warning("randomEmoji on '" + node().name() + "': the node has no image to show emojis");
        return;
    }
    if (emojis.empty()) {
        engine::Log::warning("randomEmoji on '" + node().name() +
                             "': emojis is empty; give it the pictures to choose from");
        return;
    }
    // The upper bound is exclusive: five emojis give indices 0 to 4. The same picture may come up
    // twice running.
    img->sprite = emojis[static_cast<size_t>(engine::Random::range(0, static_cast<int>(emojis.size())))];
}

} // namespace presentation
