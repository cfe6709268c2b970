#pragma once

#include "engine/Collider.h"

namespace engine {

/// A box around `center` with edges `size` along the node's local axes, turned and stretched by the
/// node's world rotation and scale.
class BoxCollider final : public Collider {
public:
    Vec3 size{1.f}; ///< scene; edge lengths in the node's local units

    Shape worldShape() const override;
};

} // namespace engine
