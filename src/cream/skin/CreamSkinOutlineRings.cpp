// CreamSkin: outline rings (Mesh mode): the profile cache, rings copied from the profile and the
// profile helpers.

#include "cream/skin/CreamSkin.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/mat4x4.hpp>

#include "cream/skin/CreamSkinDetail.h"
#include "engine/Color.h"
#include "engine/DebugLines.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace cream {

using namespace skindetail;

const RopeRing* CreamSkin::prepareOutline(const Mesh* mesh) {
    if (!outlineMeshVertices) {
        // The profile is read once per skin; later changes of OutlineMesh are not seen.
        outlineMeshVertices = mesh->vertices();
        SortVertices(*outlineMeshVertices);
        outlineHullCenter = GetHullCenter(*outlineMeshVertices);
        // What every ring needs of the fixed profile, worked out once: the plane normal, the
        // direction of the first vertex, and each vertex's direction and distance from the centre.
        const std::vector<Vec3>& v = *outlineMeshVertices;
        _outlineNormal = CalculateHullForwardVector(v, outlineHullCenter);
        _outlineFirst = rm::unit(v[0] - outlineHullCenter);
        _outlineDirections.resize(v.size());
        _outlineLengths.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Vec3 e = v[i] - outlineHullCenter;
            _outlineDirections[i] = rm::unit(e);
            _outlineLengths[i] = rm::length(e);
        }
        // The lanes the mesh fill works with: zero past the last vertex, so that whole groups of four
        // can be worked on; v of every point of a ring, the closing point's 1 included.
        const size_t n = v.size();
        _outlineDirLanes.reserveFor(n + 4);
        _outlineLengthLanes.reserveFor(n + 4);
        std::fill(_outlineDirLanes.x.begin(), _outlineDirLanes.x.end(), 0.f);
        std::fill(_outlineDirLanes.y.begin(), _outlineDirLanes.y.end(), 0.f);
        std::fill(_outlineDirLanes.z.begin(), _outlineDirLanes.z.end(), 0.f);
        std::fill(_outlineLengthLanes.v.begin(), _outlineLengthLanes.v.end(), 0.f);
        _outlineDirLanes.copyFrom(_outlineDirections.data(), n);
        for (size_t i = 0; i < n; ++i)
            _outlineLengthLanes[i] = _outlineLengths[i];
        _outlineV.assign(n + 4, 0.f);
        for (size_t i = 0; i < n; ++i)
            _outlineV[i] = float(i) / float(n);
        _outlineV[n] = 1.f;
        _outlineRing.reserveFor(n + 12);
        _outlineNormals.reserveFor(n + 4);
    }
    return outlineMeshVertices->empty() ? nullptr : &_ring;
}

const RopeRing* CreamSkin::BuildRingMesh(const RopeRingDescription& ringDesc, const Vec3& pos,
                                         const Vec3& sideVector, const Vec3& forward, float distance,
                                         bool isHeadCap, bool isTailCap, const Mesh* mesh) {
    if (!mesh)
        return nullptr;
    if (!prepareOutline(mesh))
        return nullptr;
    const size_t n = outlineMeshVertices->size();

    const glm::mat3 turn = outlineTurn(_outlineNormal, _outlineFirst, forward, sideVector);

    _ring.clear();
    vertexPositions.clear();
    const float s = (isHeadCap || isTailCap) ? kCapRadius : radius;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 d = (turn * _outlineDirections[i]) * s * _outlineLengths[i] * outLineMeshRadiusMultiplier;
        const Vec3 point = pos + d;
        _ring.points.push_back(point);
        vertexPositions.push_back(point);
        _ring.coords.emplace_back(distance, float(i) / float(n));
    }
    _ring.points.push_back(_ring.points.front());
    _ring.coords.emplace_back(distance, 1.f);

    for (size_t k = 0; k < n; ++k) {
        if (isHeadCap)
            _ring.normals.push_back(-ringDesc.outForward);
        else if (isTailCap)
            _ring.normals.push_back(-ringDesc.inForward);
        else {
            const Vec3 prev = GetPrevVertexInRing(static_cast<int>(k));
            const Vec3 next = GetNextVertexInRing(static_cast<int>(k));
            _ring.normals.push_back(rm::cross(rm::unit(next - prev), forward));
        }
    }
    if (isHeadCap)
        _ring.normals.push_back(-ringDesc.outForward);
    else if (isTailCap)
        _ring.normals.push_back(-ringDesc.inForward);
    else
        _ring.normals.push_back(_ring.normals.front());
    return &_ring;
}

glm::mat3 CreamSkin::outlineTurn(const Vec3& profileNormal, const Vec3& profileFirst, const Vec3& forward,
                                 const Vec3& sideVector) {
    // q1 lays the profile's plane across the strand, q2 turns its first vertex onto the side vector.
    const engine::Quat q1 = rm::fromTo(profileNormal, forward);
    const engine::Quat q2 = rm::fromTo(q1 * profileFirst, rm::unit(sideVector));
    return glm::mat3_cast(q2 * q1);
}

namespace {

/// Four quaternions, one per lane.
struct Quat4 {
    F4 w, x, y, z;
};

/// rm::fromTo(a, b) for four pairs whose directions are already made unit (ua = unit(a), ub =
/// unit(b)), with the same operations in the same order. Lanes where fromTo takes one of its special
/// ways (a zero direction, or directions almost opposite) are marked in `special`.
Quat4 fromToUnit(const L3& ua, const L3& ub, ropelanes::Mask4& special) {
    const F4 zero = F4::splat(0.f);
    special = special | (ropelanes::dot(ua, ua) == zero) | (ropelanes::dot(ub, ub) == zero);
    const F4 d = ropelanes::dot(ua, ub);
    special = special | (d <= F4::splat(-1.f + 1e-6f));
    const L3 c = ropelanes::cross(ua, ub);
    // glm::normalize of the quaternion (1 + d, c): its length is the dot product's (w w + x x) +
    // (y y + z z).
    const F4 w = F4::splat(1.f) + d;
    const F4 len = ropelanes::sqrt((w * w + c.x * c.x) + (c.y * c.y + c.z * c.z));
    const F4 inv = F4::splat(1.f) / len;
    return {w * inv, c.x * inv, c.y * inv, c.z * inv};
}

/// glm's quaternion applied to a vector: v + ((q x v) w + q x (q x v)) 2.
L3 rotate(const Quat4& q, const L3& v) {
    const L3 axis{q.x, q.y, q.z};
    const L3 uv = ropelanes::cross(axis, v);
    const L3 uuv = ropelanes::cross(axis, uv);
    return v + ((uv * q.w) + uuv) * F4::splat(2.f);
}

/// glm's quaternion product p q.
Quat4 multiply(const Quat4& p, const Quat4& q) {
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x};
}

} // namespace

void CreamSkin::outlineFrames(const RopeRingPlacement* rings, size_t count) {
    assert(count <= kRingBatch);
    _outlineScales.reserveFor(kRingBatch);
    _outlineTurns.resize(9 * kRingBatch + 4);
    const Vec3 normal = rm::unit(_outlineNormal);
    const L3 ua1{F4::splat(normal.x), F4::splat(normal.y), F4::splat(normal.z)};
    const L3 first{F4::splat(_outlineFirst.x), F4::splat(_outlineFirst.y), F4::splat(_outlineFirst.z)};
    float* turns = _outlineTurns.data();
    for (size_t i = 0; i < count; i += 4) {
        // Four rings at a time; the lanes past the last ring repeat it, so that they take no special
        // way of their own.
        const RopeRingPlacement* r[4];
        for (size_t k = 0; k < 4; ++k) {
            r[k] = &rings[std::min(i + k, count - 1)];
            _outlineScales[i + k] = r[k]->isHeadCap || r[k]->isTailCap ? kCapRadius : radius;
        }
        const auto lanes = [&r](engine::Vec3 RopeRingPlacement::*field) {
            const Vec3 &a = r[0]->*field, &b = r[1]->*field, &c = r[2]->*field, &d = r[3]->*field;
            return L3{F4::of(a.x, b.x, c.x, d.x), F4::of(a.y, b.y, c.y, d.y), F4::of(a.z, b.z, c.z, d.z)};
        };
        // The turn of outlineTurn: q1 = fromTo(normal, forward), q2 = fromTo(q1 first, unit(side)),
        // then the matrix of q2 q1 as glm::mat3_cast makes it.
        ropelanes::Mask4 special{};
        const Quat4 q1 =
            fromToUnit(ua1, ropelanes::unit(lanes(&RopeRingPlacement::forward), vec::kUnitEpsilon), special);
        const L3 side = ropelanes::unit(lanes(&RopeRingPlacement::sideVector), vec::kUnitEpsilon);
        const Quat4 q2 = fromToUnit(ropelanes::unit(rotate(q1, first), vec::kUnitEpsilon),
                                    ropelanes::unit(side, vec::kUnitEpsilon), special);
        if (ropelanes::any(special)) {
            // Cap rings (no side vector) and strands running against the profile's plane: one ring at
            // a time, the way outlineTurn goes.
            for (size_t j = i; j < std::min(i + 4, count); ++j) {
                const glm::mat3 m =
                    outlineTurn(_outlineNormal, _outlineFirst, rings[j].forward, rings[j].sideVector);
                for (int e = 0; e < 9; ++e)
                    turns[size_t(e) * kRingBatch + j] = m[e / 3][e % 3];
            }
            continue;
        }
        const Quat4 q = multiply(q2, q1);
        const F4 one = F4::splat(1.f), two = F4::splat(2.f);
        const F4 qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
        const F4 qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
        const F4 qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
        const F4 entries[9] = {one - two * (qyy + qzz), two * (qxy + qwz),       two * (qxz - qwy),
                               two * (qxy - qwz),       one - two * (qxx + qzz), two * (qyz + qwx),
                               two * (qxz + qwy),       two * (qyz - qwx),       one - two * (qxx + qyy)};
        for (size_t e = 0; e < 9; ++e)
            entries[e].store(turns + e * kRingBatch + i);
    }
}

void CreamSkin::emitOutlineRing(size_t index, const RopeRingPlacement& ring, const Affine& space,
                                Vec3* points, Vec3* normals, Vec2* coords) {
    const size_t n = outlineMeshVertices->size();
    const float* turns = _outlineTurns.data() + index;
    const auto entry = [turns](size_t e) { return F4::splat(turns[e * kRingBatch]); };
    const F4 m00 = entry(0), m01 = entry(1), m02 = entry(2), m10 = entry(3), m11 = entry(4), m12 = entry(5),
             m20 = entry(6), m21 = entry(7), m22 = entry(8);
    const F4 s = F4::splat(_outlineScales[index]), multiplier = F4::splat(outLineMeshRadiusMultiplier);
    const L3 pos{F4::splat(ring.pos.x), F4::splat(ring.pos.y), F4::splat(ring.pos.z)};
    const L3 offset{F4::splat(space.offset.x), F4::splat(space.offset.y), F4::splat(space.offset.z)};
    const bool identity = space.identity;
    const glm::mat3& linear = space.linear;
    // Plain pointers: the stores below cannot then be taken to change the lists themselves.
    const float *dx = _outlineDirLanes.x.data(), *dy = _outlineDirLanes.y.data(),
                *dz = _outlineDirLanes.z.data(), *lengths = _outlineLengthLanes.v.data();
    float *rx = _outlineRing.x.data(), *ry = _outlineRing.y.data(), *rz = _outlineRing.z.data();
    const size_t whole = n & ~size_t(3); // points in whole groups of four

    // The points of BuildRingMesh, pos + (turn e) s |e| multiplier, four profile vertices at a time:
    // kept in world space in the ring lists, group g from index 4 + 4 g on (for the normals), and
    // written in the target space to the mesh.
    constexpr size_t at = 4;
    for (size_t i = 0; i < n; i += 4) {
        const F4 ex = F4::load(dx + i), ey = F4::load(dy + i), ez = F4::load(dz + i);
        const F4 length = F4::load(lengths + i);
        const L3 turned{m00 * ex + m10 * ey + m20 * ez, m01 * ex + m11 * ey + m21 * ez,
                        m02 * ex + m12 * ey + m22 * ez};
        const L3 p = pos + turned * s * length * multiplier;
        p.x.store(rx + at + i);
        p.y.store(ry + at + i);
        p.z.store(rz + at + i);
        if (i < whole) {
            const L3 out = identity ? p : spaceVector(linear, p) + offset;
            ropelanes::storeInterleaved(&points[i].x, out.x, out.y, out.z);
        }
    }
    for (size_t k = whole; k < n; ++k)
        points[k] = space.point(Vec3(rx[at + k], ry[at + k], rz[at + k]));
    points[n] = points[0]; // the closing point

    if (ring.isHeadCap || ring.isTailCap) {
        const Vec3 capNormal =
            space.vector(ring.isHeadCap ? -ring.ringDesc->outForward : -ring.ringDesc->inForward);
        for (size_t k = 0; k <= n; ++k)
            normals[k] = capNormal;
    } else {
        // cross(unit(next - prev), forward) for every point; the closing normal copies the first.
        const L3 f{F4::splat(ring.forward.x), F4::splat(ring.forward.y), F4::splat(ring.forward.z)};
        const F4 epsilon = F4::splat(vec::kUnitEpsilon), one = F4::splat(1.f);
        // The four world points from index j of the ring lists on.
        const auto group = [rx, ry, rz](size_t j) {
            return L3{F4::load(rx + j), F4::load(ry + j), F4::load(rz + j)};
        };
        if (n != whole) {
            // The last point before the first and the first after the last, so that every point's
            // neighbours are one load away.
            rx[at - 1] = rx[at + n - 1], ry[at - 1] = ry[at + n - 1], rz[at - 1] = rz[at + n - 1];
            rx[at + n] = rx[at], ry[at + n] = ry[at], rz[at + n] = rz[at];
        }
        for (size_t i = 0; i < n; i += 4) {
            L3 next, prev;
            if (n == whole) {
                // Whole groups round the ring: the neighbours are the group's lanes moved by one,
                // filled from the groups after and before it.
                const L3 a = group(at + i), b = group(at + (i + 4 < n ? i + 4 : 0)),
                         z = group(at + (i > 0 ? i - 4 : n - 4));
                next = {ropelanes::shiftDown(a.x, b.x), ropelanes::shiftDown(a.y, b.y),
                        ropelanes::shiftDown(a.z, b.z)};
                prev = {ropelanes::shiftUp(z.x, a.x), ropelanes::shiftUp(z.y, a.y),
                        ropelanes::shiftUp(z.z, a.z)};
            } else {
                next = group(at + i + 1);
                prev = group(at + i - 1);
            }
            const L3 along = next - prev;
            const F4 len = ropelanes::sqrt(ropelanes::dot(along, along));
            const ropelanes::Mask4 usable = len > epsilon;
            L3 u = along * (one / len);
            // A neighbour pair too close to give a direction gives the zero vector, as unit does.
            if (!ropelanes::all(usable)) {
                const F4 zero = F4::splat(0.f);
                u = ropelanes::select(usable, u, L3{zero, zero, zero});
            }
            const L3 nrm = ropelanes::cross(u, f);
            if (i < whole) {
                const L3 out = identity ? nrm : spaceVector(linear, nrm);
                ropelanes::storeInterleaved(&normals[i].x, out.x, out.y, out.z);
            } else {
                float tx[4], ty[4], tz[4];
                nrm.x.store(tx);
                nrm.y.store(ty);
                nrm.z.store(tz);
                for (size_t k = i; k < n; ++k)
                    normals[k] = space.vector(Vec3(tx[k - i], ty[k - i], tz[k - i]));
            }
        }
        normals[n] = normals[0];
    }

    const F4 u = F4::splat(ring.distance);
    const float* vs = _outlineV.data();
    size_t k = 0;
    for (; k + 4 <= n + 1; k += 4)
        ropelanes::storeInterleaved(&coords[k].x, u, F4::load(vs + k));
    for (; k <= n; ++k)
        coords[k] = Vec2(ring.distance, vs[k]);
}

// --- profile outline ------------------------------------------------------------------------------

void CreamSkin::SortVertices(std::vector<Vec3>& v) {
    const Vec3 c = GetHullCenter(v);
    const Vec3 a = CalculateHullForwardVector(v, c);
    if (vec::equal(a, Vec3(0.f)))
        return;
    const size_t n = v.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        float best = 3.4028235e38f;
        for (size_t j = i + 1; j < n; ++j) {
            const float t = AngleBetweenPoints(v[i], c, v[j], a);
            if (t < best) {
                std::swap(v[j], v[i + 1]);
                best = t;
            }
        }
    }
}

Vec3 CreamSkin::GetHullCenter(const std::vector<Vec3>& vertices) {
    if (vertices.empty())
        throw std::invalid_argument("the outline mesh has no vertices: its centre cannot be formed");
    Vec3 sum(0.f);
    for (const Vec3& v : vertices)
        sum += v;
    return sum / float(vertices.size());
}

Vec3 CreamSkin::CalculateHullForwardVector(const std::vector<Vec3>& v, const Vec3& c) {
    for (size_t i = 1; i < v.size(); ++i) {
        if (vec::equal(v[i], v[0]) || PointsAreCollinear(v[0], c, v[i]))
            continue;
        return vec::unit(vec::cross(vec::unit(v[0] - c), vec::unit(v[i] - c)));
    }
    return Vec3(0.f);
}

float CreamSkin::AngleBetweenPoints(const Vec3& a, const Vec3& center, const Vec3& b, const Vec3& axis) {
    if (vec::equal(a, b))
        return 0.f;
    if (PointsAreCollinear(a, center, b))
        return 180.f;
    const Vec3 m = vec::cross(vec::unit(a - center), vec::unit(b - center));
    const float t = vec::angle(a - center, b - center);
    return VectorsPointInOppositeDirections(axis, m) ? 360.f - t : t;
}

bool CreamSkin::PointsAreCollinear(const Vec3& a, const Vec3& b, const Vec3& c) {
    return vec::dot(vec::unit(a - b), vec::unit(c - b)) <= -1.f;
}

bool CreamSkin::VectorsPointInOppositeDirections(const Vec3& va, const Vec3& vb) {
    return vec::dot(vec::unit(va), vec::unit(vb)) < 0.f;
}

Vec3 CreamSkin::GetPrevVertexInRing(int index) const {
    const int n = static_cast<int>(vertexPositions.size());
    return index - 1 < 0 ? vertexPositions[size_t(n - 1)] : vertexPositions[size_t(index - 1)];
}

Vec3 CreamSkin::GetNextVertexInRing(int index) const {
    const int n = static_cast<int>(vertexPositions.size());
    return index + 1 >= n ? vertexPositions[0] : vertexPositions[size_t(index + 1)];
}

} // namespace cream
