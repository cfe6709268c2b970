#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Vec.h"

namespace engine {

/// A volume on a node for trigger contacts and ray casts. While its node is active in the hierarchy
/// and the collider is enabled it takes part in the scene's physics; otherwise it is left out (and a
/// contact it had ends). A pair of colliders is watched for contacts when at least one of them is a
/// trigger; see Physics for when contacts are reported.
class Collider : public Component {
public:
    /// The volume in world space, as the physics step sees it.
    struct Shape {
        enum class Kind { Sphere, Box };
        Kind kind = Kind::Sphere;
        Vec3 center{0.f};
        float radius = 0.f;    ///< spheres
        Vec3 axes[3];          ///< boxes: unit edge directions
        Vec3 half{0.f};        ///< boxes: half edge lengths along axes
        Vec3 lo{0.f}, hi{0.f}; ///< world bounding box
    };

    bool isTrigger = false; ///< scene; reports contacts with the colliders it touches
    Vec3 center{0.f};       ///< scene; middle of the volume in the node's local space

    Collider();
    Collider(const Collider& other);
    ~Collider() override = default;

    /// The volume placed by the node's current world placement.
    virtual Shape worldShape() const = 0;

    /// Identity in the current physics membership; renewed each time the collider joins, so a contact
    /// from before a leave is never mistaken for a running one.
    uint32_t physicsId() const { return _physicsId; }
    /// True while the collider takes part in the scene's physics.
    bool inPhysics() const { return _physicsId != 0; }

    void onActiveChanged(bool activeAndEnabled) override;
    void onUnregister() override;

private:
    friend class Physics;
    uint32_t _physicsId = 0;
    size_t _physicsIndex = 0;
};

} // namespace engine
