#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Collider.h"
#include "engine/RaycastHit.h"
#include "engine/Ref.h"
#include "engine/Vec.h"

namespace engine {
class Scene;

/// Trigger contacts and ray casts of one scene.
///
/// Contacts: in the trigger phase of each frame (after the tweens, so bodies moved by tweens count)
/// every pair of colliders of which at least one is a trigger is tested where the volumes are now.
/// A pair that touches (touching surfaces count) and did not touch at the last step begins a contact:
/// onTriggerEnter runs on the active, enabled behaviours of both nodes, each given the other collider.
/// A contact ends when the volumes separate or either collider leaves the physics (its node made
/// inactive or destroyed, the collider disabled); touching again reports again. Colliders on the same
/// node never touch each other, and nodes whose destruction has been asked for are left out. Reports
/// are made after the whole step has been worked out, so a handler may move, disable or destroy
/// colliders; a report whose collider has meanwhile left is dropped.
class Physics {
public:
    /// Every layer.
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    explicit Physics(Scene& scene) : _scene(scene) {}
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The trigger-contact phase of a frame.
    void step();

    /// Casts a ray from `origin` along `direction` (any length; it is normalised) up to `maxDistance`
    /// and reports the nearest collider it enters whose node's layer is in `layerMask` (bit n for
    /// layer n). Triggers are hit too unless `hitTriggers` is false. A volume that holds the origin is
    /// not hit (the ray starts inside it and never enters it). False, with `hit` untouched, when
    /// nothing is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 bool hitTriggers = true) const;
    /// A ray straight down (−y) of unlimited length.
    bool raycastDown(const Vec3& origin, RaycastHit& hit, uint32_t layerMask = kAllLayers) const {
        return raycast(origin, vec::down, hit, std::numeric_limits<float>::infinity(), layerMask);
    }

    /// Colliders taking part now.
    size_t colliderCount() const { return _colliders.size(); }
    /// Contacts found by the last step.
    size_t contactCount() const { return _contacts.size(); }

    /// Called by colliders as they join and leave (activation, enabling, destruction).
    void add(Collider& collider);
    void remove(Collider& collider);

    Scene& scene() const { return _scene; }

private:
    struct Entry {
        Collider* collider;
        Collider::Shape shape;
    };
    struct Pair {
        uint32_t a, b; // physics ids, a < b
        Collider* ca;
        Collider* cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    void dispatch(Collider& self, Collider& other);

    Scene& _scene;
    std::vector<Collider*> _colliders;
    uint32_t _nextId = 1;
    // Working lists, kept between steps so that a steady scene allocates nothing.
    std::vector<Entry> _entries;
    std::vector<Pair> _contacts;
    std::vector<Pair> _current;
    std::vector<Ref<Collider>> _begun;
};

} // namespace engine
