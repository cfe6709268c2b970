#pragma once

#include "engine/Vec.h"

namespace engine {

class Collider;

/// What a ray cast found: where the ray entered the nearest collider, how far along the ray that is,
/// the surface normal there and the collider itself.
struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
};

} // namespace engine
