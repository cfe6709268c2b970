#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace presentation {

/// A tool that scatters clones of a template over whatever lies below a disc around its node. Each attempt
/// drops a ray straight down from a random point of the disc; where it hits, a clone stands at the hit
/// point with random rotation angles and a random scale factor. An attempt whose ray hits nothing places
/// nothing and is not repeated.
class scatterScript final : public engine::Behaviour {
public:
    /// scene; what is scattered. Named with a trailing underscore because the plain word is reserved.
    engine::Ref<engine::Node> template_;
    engine::Ref<engine::Node> parent; ///< scene; parent of the clones (none: they go to the root)
    float scatterRadius = 1.f;        ///< scene; radius of the disc the clones are dropped into
    float minScale = 1.f;             ///< scene; smallest factor on the template's scale
    float maxScale = 1.f;             ///< scene; largest factor on the template's scale
    float minRot = 0.f;               ///< scene; smallest of each rotation angle, degrees
    float maxRot = 0.f;               ///< scene; largest of each rotation angle, degrees
    /// scene; number of attempts: attempts k = 0, 1, 2, ... run while k < iteration, so a fraction rounds
    /// up and 0 or less makes none.
    float iteration = 0.f;

    /// Called by a scene binding: makes the attempts. Per attempt the global generator gives, in this order,
    /// the disc point and, on a hit, the x, y and z angles and the scale factor.
    void spawnObjs();
};

} // namespace presentation
