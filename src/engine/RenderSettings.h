#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

/// Scene-wide look: the ambient light (a sky colour from above, a ground colour from below, blended by
/// the surface's facing), fog, and the soft contact shadows under shadow casters. The renderer uses the
/// first active one in the scene; without one it uses these defaults.
class RenderSettings final : public Component {
public:
    Color ambientSkyColor{0.55f, 0.52f, 0.5f, 1.f};     ///< scene; ambient light from above
    Color ambientGroundColor{0.32f, 0.27f, 0.24f, 1.f}; ///< scene; ambient light from below
    float ambientIntensity = 1.f;                       ///< scene

    bool fog = false;                      ///< scene; fog on or off
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f}; ///< scene
    float fogDensity = 0.01f;              ///< scene; exponential-squared fog per world unit

    bool contactShadows = true;   ///< scene; soft dark blobs under the nodes that cast shadows
    float shadowGroundY = 0.f;    ///< scene; world height of the ground the blobs lie on
    float shadowStrength = 0.45f; ///< scene; darkness at the blob's centre, 0 to 1
};

} // namespace engine
