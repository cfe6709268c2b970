#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.h"

namespace cream {

/// Draws one strand of cream as a tube mesh around its particles. The cream simulation writes the
/// particle positions (world space, oldest first) into `particles` every frame.
class CreamSkin final : public engine::Behaviour {
public:
    std::vector<glm::vec3> particles; ///< world positions of the strand's particles, oldest first
};

} // namespace cream
