/*
 * Levels the ground pieces with the base at start; without a base they stay put, with a warning
 * only if there are any.
 */
#include "shop/cone.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace shop {

void cone::start() {
    if (!baseT) {
        if (!ground.empty())
            engine::Log::warning("cone on '" + node().name() +
                                 "': no base (baseT) to stand the ground pieces on");
        return;
    }
    // Read once, so all pieces get the same height.
    const float y = baseT->position().y;
    for (const auto& piece : ground) {
        if (!piece)
            continue;
        engine::Vec3 p = piece->position();
        p.y = y;
        piece->setPosition(p);
    }
}

} // namespace shop
