/*
 * Turns the forward axis by the node's rotation; position plays no part.
 */
#include "engine/Light.h"

#include "engine/Node.h"

namespace engine {

Vec3 Light::direction() const {
    return glm::normalize(vec::rotate(node().rotation(), vec::forward));
}

} // namespace engine
