/*
 * Finds overlapping colliders once per step and reports each contact to the behaviours of both
 * nodes when it begins. A step takes a snapshot of the world shapes, sorts them along one axis,
 * tests the pairs whose ranges meet, and compares the sorted result with the contacts of the step
 * before. Handlers run last, after the contact list is updated, and every participant is checked
 * again before a call because a handler can change the scene. Ray queries are separate: they test
 * every eligible collider directly and keep the nearest hit.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <glm/common.hpp>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

using Shape = Collider::Shape;

// The point of a box nearest to p.
Vec3 closestOnBox(const Shape& box, const Vec3& p) {
    const Vec3 d = p - box.center;
    Vec3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        // Measures the offset along each box axis and limits it to the half size: 3 along an axis
        // with half size 1 becomes 1. A point inside is never limited and comes back as itself.
        // The axes must be perpendicular and of unit length.
        const float t = std::clamp(vec::dot(d, box.axes[i]), -box.half[i], box.half[i]);
        q += box.axes[i] * t;
    }
    return q;
}

bool sphereSphere(const Shape& a, const Shape& b) {
    const float r = a.radius + b.radius;
    // Comparing squares avoids a root, and `<=` makes spheres that just touch count as
    // overlapping.
    return vec::lengthSq(a.center - b.center) <= r * r;
}

bool sphereBox(const Shape& s, const Shape& box) {
    return vec::lengthSq(s.center - closestOnBox(box, s.center)) <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes: the three face axes of each and the nine edge
// cross products.
bool boxBox(const Shape& a, const Shape& b) {
    // Widens the projected radii a little, so that rounding on a near-zero axis cannot report a
    // gap between boxes that overlap.
    constexpr float kEps = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = vec::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEps; // near-parallel edges give a near-zero cross product
        }
    const Vec3 d = b.center - a.center;
    // The offset between centres in a's frame; together with `r`, it lets all fifteen axes be
    // tested without returning to world space.
    const float t[3] = {vec::dot(d, a.axes[0]), vec::dot(d, a.axes[1]), vec::dot(d, a.axes[2])};
    const float* ha = &a.half.x;
    const float* hb = &b.half.x;
    for (int i = 0; i < 3; ++i) {
        // b's reach along a's axis i. For aligned boxes with half size 1, centres 3 apart are
        // separated, as 3 > 1 + 1, while 2 apart still touch.
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        // Turns the offset onto b's axis j, using the dot products already computed.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + hb[j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j, so each box's extent along its own
            // edge adds nothing and two terms remain. The axis is not normalised; offset and radii
            // carry the same length factor, so the comparison holds.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb)
                return false;
        }
    }
    return true;
}

bool overlap(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == K::Sphere && b.kind == K::Sphere)
        return sphereSphere(a, b);
    if (a.kind == K::Sphere)
        return sphereBox(a, b);
    // sphereBox wants the sphere first, and overlap is symmetric, so the arguments can be swapped.
    if (b.kind == K::Sphere)
        return sphereBox(b, a);
    return boxBox(a, b);
}

bool boundsOverlap(const Shape& a, const Shape& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Entry distance of a unit ray into a sphere; false when it misses or starts inside.
bool raySphere(const Shape& s, const Vec3& o, const Vec3& d, float& dist, Vec3& normal) {
    const Vec3 m = o - s.center;
    // Squared distance to the centre minus squared radius: zero or less means the ray starts on or
    // inside the sphere.
    const float c = vec::dot(m, m) - s.radius * s.radius;
    if (c <= 0.f)
        return false;
    // From outside, a positive value means the ray is heading away from the centre. With radius 1
    // and the centre 5 ahead, b is -5, c is 24 and disc is 1, so the entry lies at 5 - 1 = 4.
    const float b = vec::dot(m, d);
    if (b > 0.f)
        return false;
    const float disc = b * b - c;
    if (disc < 0.f)
        return false;
    dist = std::max(0.f, -b - std::sqrt(disc));
    const Vec3 p = o + d * dist;
    // A sphere of zero radius has no surface direction, so the normal faces back along the ray.
    normal = s.radius > 0.f ? (p - s.center) / s.radius : -d;
    return true;
}

// Entry distance of a unit ray into an oriented box (slabs in the box's own frame).
bool rayBox(const Shape& box, const Vec3& o, const Vec3& d, float& dist, Vec3& normal) {
    const Vec3 m = o - box.center;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.f;
    for (int i = 0; i < 3; ++i) {
        const float p = vec::dot(m, box.axes[i]);
        const float v = vec::dot(d, box.axes[i]);
        const float h = box.half[i];
        // A ray parallel to the slab never crosses its faces: it misses if it starts outside, and
        // otherwise this axis sets no limit.
        if (std::abs(v) < 1e-12f) {
            if (p < -h || p > h)
                return false;
            continue;
        }
        float t1 = (-h - p) / v;
        float t2 = (h - p) / v;
        float sign = -1.f; // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.f;
        }
        // The ray is inside the box only between the latest entry and the earliest exit. Slabs
        // crossed at 2 to 4 and 3 to 6 give a hit at 3; if the second began at 5, it would be a
        // miss.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit)
            return false;
    }
    if (enterAxis < 0 || tEnter <= 0.f || tExit < tEnter)
        return false; // misses, or starts inside
    dist = tEnter;
    normal = box.axes[enterAxis] * enterSign;
    return true;
}

} // namespace

void Physics::add(Collider& collider) {
    if (collider._physicsId != 0)
        return;
    // Id 0 marks a collider that is not registered, so the counter skips it on wrapping.
    collider._physicsId = _nextId++;
    if (_nextId == 0)
        _nextId = 1;
    collider._physicsIndex = _colliders.size();
    _colliders.push_back(&collider);
}

void Physics::remove(Collider& collider) {
    if (collider._physicsId == 0)
        return;
    // Its contacts drop out at the next step, since it is no longer tested; if it joins again it has a
    // new id, so a contact it had is never taken for a running one.
    collider._physicsId = 0;
    const size_t i = collider._physicsIndex;
    if (i < _colliders.size() && _colliders[i] == &collider) {
        // The last entry fills the gap, which makes removal constant in time but changes the list
        // order. The moved collider's stored index must follow, or its own removal would look in
        // the wrong slot.
        _colliders[i] = _colliders.back();
        _colliders[i]->_physicsIndex = i;
        _colliders.pop_back();
    }
}

void Physics::step() {
    _entries.clear();
    for (Collider* c : _colliders) {
        if (c->node().destroying())
            continue;
        // The shape is computed once here and reused by every pair test of this step.
        Entry e{c, c->worldShape()};
        // A node placed at NaN or infinity touches nothing (and must not upset the sort).
        if (!std::isfinite(e.shape.lo.x + e.shape.hi.x + e.shape.lo.y + e.shape.hi.y + e.shape.lo.z +
                           e.shape.hi.z))
            continue;
        _entries.push_back(e);
    }
    // Sweep along the axis on which the volumes spread most: only those whose ranges on it overlap
    // are looked at closer.
    Vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (const Entry& e : _entries) {
        lo = glm::min(lo, e.shape.center);
        hi = glm::max(hi, e.shape.center);
    }
    const Vec3 spread = hi - lo;
    // Ties go to the earlier axis: a spread of (4,4,1) picks x.
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    std::sort(_entries.begin(), _entries.end(),
              [axis](const Entry& a, const Entry& b) { return a.shape.lo[axis] < b.shape.lo[axis]; });
    _current.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& a = _entries[i];
        for (size_t j = i + 1; j < _entries.size(); ++j) {
            const Entry& b = _entries[j];
            // Entries are sorted by their low end, so all later ones start beyond a as well. If a
            // spans 0 to 2 and b starts at 2.5, the search for a is over.
            if (b.shape.lo[axis] > a.shape.hi[axis])
                break;
            // Two solid colliders produce no contact; at least one of the pair must be a trigger.
            if (!a.collider->isTrigger && !b.collider->isTrigger)
                continue;
            if (&a.collider->node() == &b.collider->node())
                continue;
            if (!boundsOverlap(a.shape, b.shape) || !overlap(a.shape, b.shape))
                continue;
            Pair p{a.collider->_physicsId, b.collider->_physicsId, a.collider, b.collider};
            // The sort order can differ from step to step, so the lower id always goes first to
            // give a contact the same key each time. The pointers swap along with their ids.
            if (p.a > p.b) {
                std::swap(p.a, p.b);
                std::swap(p.ca, p.cb);
            }
            _current.push_back(p);
        }
    }
    std::sort(_current.begin(), _current.end());

    // New contacts: in the current list but not in the last one (both sorted).
    _begun.clear();
    auto last = _contacts.begin();
    for (const Pair& p : _current) {
        // Both lists advance together, so one pass is enough. With P and R in the last list and P
        // and Q in the current one, sorted P, Q, R, only Q is new.
        while (last != _contacts.end() && *last < p)
            ++last;
        if (last != _contacts.end() && *last == p)
            continue;
        // Each contact takes two neighbouring entries, which the loop below reads in steps of two.
        // They are held as references because a handler may destroy either collider.
        _begun.emplace_back(p.ca);
        _begun.emplace_back(p.cb);
    }
    // Stored before any handler runs; the old list becomes the buffer for the next step.
    std::swap(_contacts, _current);

    for (size_t i = 0; i + 1 < _begun.size(); i += 2) {
        Collider* a = _begun[i].get();
        Collider* b = _begun[i + 1].get();
        if (a && b && a->inPhysics() && b->inPhysics())
            dispatch(*a, *b);
        // Looked up again, since the first dispatch may have destroyed or unregistered either
        // side.
        a = _begun[i].get();
        b = _begun[i + 1].get();
        if (a && b && a->inPhysics() && b->inPhysics())
            dispatch(*b, *a);
    }
    _begun.clear();
}

void Physics::dispatch(Collider& self, Collider& other) {
    // The handlers may add components to the node; take the list first.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : self.node().components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            targets.emplace_back(b);
    for (const Ref<Behaviour>& ref : targets) {
        Behaviour* b = ref.get();
        // Tested before each call, because an earlier handler in this loop may have disabled or
        // destroyed this behaviour, or taken the other collider out.
        if (!b || !b->awoken() || !b->isActiveAndEnabled() || !other.alive() || !other.inPhysics())
            continue;
        // Caught per handler, so a failing one is logged and the remaining behaviours still get
        // their call.
        try {
            b->onTriggerEnter(other);
        } catch (const std::exception& e) {
            Log::error(std::string("trigger handler on ") + self.node().name() + " failed: " + e.what());
        }
    }
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) const {
    // With a unit direction, distances come out in world units whatever length the caller passed.
    // A zero direction hits nothing.
    const Vec3 d = vec::unit(direction);
    if (vec::lengthSq(d) == 0.f)
        return false;
    float best = maxDistance;
    bool found = false;
    for (Collider* c : _colliders) {
        const Node& n = c->node();
        if (n.destroying() || (!hitTriggers && c->isTrigger))
            continue;
        const int layer = n.layer();
        // Layers outside 0 to 31 have no bit in the mask and are skipped before the shift. Layer 3
        // is tested against bit value 8.
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer)))
            continue;
        const Shape s = c->worldShape();
        float dist = 0.f;
        Vec3 normal(0.f);
        const bool hitIt = s.kind == Shape::Kind::Sphere ? raySphere(s, origin, d, dist, normal)
                                                         : rayBox(s, origin, d, dist, normal);
        // The first hit may lie exactly at the maximum distance; later ones must be strictly
        // nearer, so a tie keeps the collider met first. Without a hit, `hit` is left unchanged.
        if (hitIt && dist <= best && (!found || dist < best)) {
            best = dist;
            found = true;
            hit.point = origin + d * dist;
            hit.normal = normal;
            hit.distance = dist;
            hit.collider = c;
        }
    }
    return found;
}

} // namespace engine
