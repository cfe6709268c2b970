#pragma once

#include "engine/Collider.h"

namespace engine {

/// A ball around `center`; its radius grows with the largest axis of the node's world scale.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f; ///< scene; in the node's local units

    Shape worldShape() const override;
};

} // namespace engine
