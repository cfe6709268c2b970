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

    // q1 lays the profile's plane across the strand, q2 turns its first vertex onto the side vector.
    const engine::Quat q1 = rm::fromTo(_outlineNormal, forward);
    const engine::Quat q2 = rm::fromTo(q1 * _outlineFirst, rm::unit(sideVector));
    const glm::mat3 turn = glm::mat3_cast(q2 * q1);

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
