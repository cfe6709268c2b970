#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vec.h"

namespace engine {

/// A directional light: parallel rays along its node's forward axis (+z), like sunlight through the
/// shop window. The renderer uses the first active one it finds.
class Light final : public Component {
public:
    Color color = Color::white(); ///< scene
    float intensity = 1.f;        ///< scene

    /// World direction the light travels in (unit length).
    Vec3 direction() const;
};

} // namespace engine
