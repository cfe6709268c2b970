/*
 * Overwrites the node's local y, keeping x and z, while source is set.
 */
#include "content/kit/FollowY.h"

#include "engine/Node.h"

namespace content {

void FollowY::update() {
    if (!source)
        return;
    engine::Vec3 p = node().localPosition();
    p.y = source->localPosition().y + offset;
    node().setLocalPosition(p);
}

} // namespace content
