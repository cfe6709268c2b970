#include "cream/skin/CreamSkin.h"

#include "cream/skin/RopeMath.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/Color.h"
#include "engine/DebugLines.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace cream {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
namespace vec = engine::vec;
namespace rm = ropemath;

namespace {

constexpr float kCapRadius = 0.001f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kDebugLineLifetime = 0.05f;
constexpr int kMaxSides = 360;

// The ring centres of a bend lie `offset` from a pivot inside the bend: 1 unit, except at a corner
// so sharp that the in and out centres (1 unit x 2 sin(turn / 2) apart) would lie further apart than
// twice the shorter of the bone's two segments. There the in/out order would flip back and forth
// from ring to ring and the tube would twist inside out (where the falling stream meets the stack,
// or at a kink where the first particles land), so the offset shrinks until the centres are 0.9 of
// that distance apart. Ordinary bends, and every turn of a stack, keep the full unit.
constexpr float kCornerMargin = 0.9f;

float cornerOffset(const Vec3& inSide, const Vec3& outSide, const Vec3& segmentIn, const Vec3& segmentOut) {
    const float separationSq = ropemath::lengthSq(outSide - inSide);
    const float limitSq = 4.f * kCornerMargin * kCornerMargin *
                          std::min(ropemath::lengthSq(segmentIn), ropemath::lengthSq(segmentOut));
    if (separationSq <= limitSq)
        return 1.f;
    return std::sqrt(limitSq / separationSq);
}

bool isZero(const Vec3& v) {
    return v.x == 0.f && v.y == 0.f && v.z == 0.f;
}

} // namespace

CreamSkin::CreamSkin(const CreamSkin& other)
    : Behaviour(other), RenderMode(other.RenderMode), OutlineMesh(other.OutlineMesh),
      outLineMeshRadiusMultiplier(other.outLineMeshRadiusMultiplier), debugMode(other.debugMode),
      freeze(other.freeze), capTail(other.capTail), capHead(other.capHead), sides(other.sides),
      updateFrequency(other.updateFrequency), longitudinalResolution(other.longitudinalResolution),
      radius(other.radius), particles(other.particles) {}

// --- driver ---------------------------------------------------------------------------------------

void CreamSkin::start() {
    _currentFrame = updateFrequency;
}

void CreamSkin::update() {
    if (freeze)
        return;
    --_currentFrame;
    if (_currentFrame > 0)
        return;
    try {
        UpdateMesh();
    } catch (const std::exception& e) {
        // The countdown is not reset: the rebuild is tried again next frame, the old mesh stays.
        engine::Log::error(std::string("cream skin rebuild failed: ") + e.what());
        return;
    }
    _currentFrame = updateFrequency;
}

void CreamSkin::UpdateMesh() {
    if (!_mMeshFilter)
        _mMeshFilter = getComponent<engine::MeshFilter>();
    if (!_mMeshFilter) {
        engine::Log::warning("There is no mesh filter on this GameObject.");
        return;
    }
    auto mesh = Generate();
    _mMeshFilter->mesh = std::move(mesh);
}

std::shared_ptr<Mesh> CreamSkin::Generate() {
    const std::vector<Vec3>& skeleton = CleanStrand(particles);
    if (skeleton.size() < 2)
        return nullptr;
    sides = std::max(3, sides);
    RopeDescription& description = BuildRopeDescription(skeleton);
    const std::vector<RopeRingPlacement>& rings = BuildAllRings(description);
    const std::vector<RopeSegment>& segments = GetRopeSegments(rings);
    return BuildMesh(node(), rings, segments);
}

// --- skeleton and rope description ---------------------------------------------------------------

const std::vector<Vec3>& CreamSkin::CleanStrand(const std::vector<Vec3>& transforms) {
    _cleanedRope.clear();
    if (transforms.empty())
        return _cleanedRope;
    const float minSq = longitudinalResolution * longitudinalResolution;
    Vec3 last = transforms.front();
    _cleanedRope.push_back(last);
    for (size_t i = 1; i < transforms.size(); ++i) {
        const Vec3& p = transforms[i];
        if (rm::lengthSq(p - last) >= minSq) {
            _cleanedRope.push_back(p);
            last = p;
        }
    }
    return _cleanedRope;
}

const std::vector<Vec3>& CreamSkin::CalculateSideVectors(const std::vector<Vec3>& skeleton) {
    const size_t n = skeleton.size();
    if (n < 2) {
        _sideVectors.clear();
        throw std::invalid_argument("invalid skeleton : too few rings.");
    }
    // Every entry is written below; resizing without clearing first keeps the old entries from
    // being zeroed for nothing.
    _sideVectors.resize(n);
    Vec3* out = _sideVectors.data();

    // Point 0: the part of the node's (1, 1, 1) direction that is perpendicular to the first segment.
    const Vec3 p0 = skeleton[0];
    const Vec3 normal = rm::unit(skeleton[1] - p0);
    const Vec3 w = node().transformVector(Vec3(1.f)) * 100.f;
    const Vec3 q = p0 + w;
    const float distance = rm::dot(normal, q) - rm::dot(normal, p0);
    const Vec3 projection = q - normal * distance;
    Vec3 side = rm::unit(projection - p0);
    out[0] = side;

    // Interior points: carry the side vector by the turn of the skeleton, so the frame never twists.
    // Rotations are linear, so making every step unit before the next rotation gives the direction
    // of the carried vector without the intermediate divisions; the carried vector keeps its length
    // (up to rounding), and each side vector is made unit on its own, off the chain of rotations.
    Vec3 incoming = normal;
    Vec3 carried = side;
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3 outgoing = rm::unit(skeleton[i + 1] - skeleton[i]);
        carried = rm::rotateFromTo(incoming, outgoing, carried);
        out[i] = carried;
        incoming = outgoing;
    }
    for (size_t i = 1; i + 1 < n; ++i)
        out[i] = rm::unit(out[i]);
    out[n - 1] = n > 2 ? out[n - 2] : side;
    return _sideVectors;
}

RopeRingDescription& CreamSkin::newDescription() {
    assert(_descriptionsUsed < _descriptionPool.size());
    RopeRingDescription& d = _descriptionPool[_descriptionsUsed++];
    d = RopeRingDescription{};
    return d;
}

RopeDescription& CreamSkin::BuildRopeDescription(const std::vector<Vec3>& skeleton) {
    const std::vector<Vec3>& sideVectors = CalculateSideVectors(skeleton);
    RopeDescription& rope = _ropeDescription;
    std::vector<RopeRingDescription*>& list = rope.RingDescriptions;
    list.clear();
    _descriptionsUsed = 0;
    // Room for the caps too: nothing moves while the links are made.
    if (_descriptionPool.size() < skeleton.size() + 2)
        _descriptionPool.resize(skeleton.size() + 2);
    list.reserve(skeleton.size() + 2);

    // The descriptions of the skeleton are the first n entries of the pool.
    const size_t n = skeleton.size();
    RopeRingDescription* D = _descriptionPool.data();
    _descriptionsUsed = n;
    list.resize(n);
    RopeRingDescription** listData = list.data();
    RopeRingDescription& first = D[0];
    RopeRingDescription& last = D[n - 1];

    // Steps 2 and 3 of an interior description need only the side vectors and bones around it, so
    // its bisector and pivot distance are worked out first for all of them, in a walk whose steps do
    // not wait on each other. Steps 1 to 4 then read only a description's own values and those of the
    // descriptions before it, so they are made in one walk; likewise step 5 of a description and
    // step 6 of the one before (which needs its successor's final in centre). The results are those
    // of one walk per step.
    _bends.resize(n);
    Bend* bends = _bends.data();
    for (size_t i = 1; i + 1 < n; ++i) {
        // 2. Side frame: the middle ring's side vector bisects the incoming and outgoing ones.
        const Vec3 inSide = sideVectors[i - 1];
        const Vec3 side = rm::unit(inSide + sideVectors[i]);
        // 3. The pivot lies offset / cos(angle(in side, side)) inside the bend (the cosine taken
        // directly from the vectors); side vectors are unit or zero already, so making them unit
        // again changes nothing.
        const float offset = cornerOffset(inSide, sideVectors[i], skeleton[i] - skeleton[i - 1],
                                          skeleton[i + 1] - skeleton[i]);
        bends[i] = Bend{side, offset / rm::cosAngle(inSide, side), offset};
    }

    float total = 0.f;
    Vec3 prevOut(0.f);
    for (size_t i = 0; i < n; ++i) {
        // 1. Creation and links. Every field is set here or in the steps below, so the entry is not
        // cleared first.
        RopeRingDescription& d = D[i];
        const Vec3 bone = skeleton[i];
        const Vec3 outSide = sideVectors[i];
        d.boneIndex = static_cast<int>(i);
        d.ringIndex = static_cast<int>(i);
        d.outSideVector = outSide;
        d.bonePosition = bone;
        d.previous = i > 0 ? &D[i - 1] : nullptr;
        d.next = i + 1 < n ? &D[i + 1] : nullptr;
        listData[i] = &d;
        Vec3 in, middle, out;
        if (i == 0 || i == n - 1) {
            // 2. and 3. at the ends: the bone's own side vector, all centres on the bone.
            d.sideVector = outSide;
            d.inSideVector = outSide;
            in = middle = out = bone;
        } else {
            // 2. and 3.: centres one offset (1 unit but at sharp corners) from the pivot.
            const Bend& b = bends[i];
            const Vec3 inSide = sideVectors[i - 1];
            d.inSideVector = inSide;
            d.sideVector = b.side;
            const Vec3 pivot = bone - b.side * b.pivotDistance;
            middle = pivot + b.side * b.offset;
            in = pivot + inSide * b.offset;
            out = pivot + outSide * b.offset;
        }
        d.inPosition = in;
        d.middlePosition = middle;
        d.outPosition = out;
        // 4. Distances from the root (from the previous description's out centre before step 5).
        const Vec3 from = i > 0 ? prevOut : in;
        const float inDistance = total + rm::length(in - from);
        const float middleDistance = inDistance + rm::length(middle - in);
        total = middleDistance + rm::length(out - middle);
        d.inDistanceFromRoot = inDistance;
        d.middleDistanceFromRoot = middleDistance;
        d.outDistanceFromRoot = total;
        prevOut = out;
    }

    // 6. Forward directions. The direction from a description's out centre to the next one's in
    // centre is both the out direction of the one and the in direction of the next, so each link
    // is made unit once: link[i] = unit(D[i].in - D[i - 1].out), taken after step 5 of D[i].
    const auto forwards = [n](RopeRingDescription& d, size_t i, const Vec3& linkIn, const Vec3& linkOut) {
        if (i == 0) {
            d.inForward = d.middleForward = d.outForward = linkOut;
        } else if (i == n - 1) {
            d.inForward = d.middleForward = d.outForward = linkIn;
        } else {
            const Vec3 middleForward = rm::unit(d.outPosition - d.inPosition);
            d.outForward = linkOut;
            // unit() of a unit-or-zero vector is zero exactly when the vector is zero, so the test
            // "unit(f) equals zero" is a test for the zero vector.
            d.inForward = isZero(linkIn) ? linkOut : linkIn;
            d.middleForward = isZero(middleForward) ? linkOut : middleForward;
        }
    };
    Vec3 linkBefore(0.f); // link into description i - 1
    for (size_t i = 1; i < n; ++i) {
        // 5. In/out order: the in centre is the one nearer the previous ring (distances stay).
        RopeRingDescription& d = D[i];
        const Vec3 prevOutFinal = D[i - 1].outPosition;
        if (rm::lengthSq(d.inPosition - prevOutFinal) > rm::lengthSq(d.outPosition - prevOutFinal))
            std::swap(d.inPosition, d.outPosition);
        const Vec3 link = rm::unit(d.inPosition - prevOutFinal);
        forwards(D[i - 1], i - 1, linkBefore, link);
        linkBefore = link;
    }
    forwards(D[n - 1], n - 1, linkBefore, Vec3(0.f));

    // 7. Debug lines.
    if (debugMode) {
        for (size_t i = 0; i < n; ++i) {
            const RopeRingDescription& d = *list[i];
            const Vec3 from = d.previous ? d.previous->outPosition : d.inPosition;
            engine::DebugLines::draw(d.inPosition, from, engine::Color::white(), kDebugLineLifetime);
            engine::DebugLines::draw(d.inPosition, d.outPosition, engine::Color::white(), kDebugLineLifetime);
        }
    }

    // 8. Totals.
    rope.RingDescriptionsTotal = static_cast<int>(n);
    rope.RopeLength = total;

    // 9. Cap copies.
    if (capHead) {
        RopeRingDescription& head = newDescription();
        head = first.Clone();
        head.next = &first;
        first.previous = &head;
        list.insert(list.begin(), &head);
    }
    if (capTail) {
        RopeRingDescription& tail = newDescription();
        tail = last.Clone();
        tail.previous = &last;
        last.next = &tail;
        list.push_back(&tail);
    }
    return rope;
}

// --- rings ------------------------------------------------------------------------------------------

void CreamSkin::prepareCircle() {
    if (sides < 1 || sides > kMaxSides)
        throw std::out_of_range("cream skin sides is " + std::to_string(sides) +
                                ", expected 3 to 360 (the circle step of 360 / sides whole degrees "
                                "must be at least 1)");
    if (_circleSides == sides)
        return;
    const int step = 360 / sides;
    const int count = 360 / step + 1;
    _circleCos.resize(size_t(count));
    _circleSin.resize(size_t(count));
    _circleV.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        const double radians = double(float(k * step) * kDegToRad);
        _circleCos[size_t(k)] = float(std::cos(radians));
        _circleSin[size_t(k)] = float(std::sin(radians));
        _circleV[size_t(k)] = float(k) / float(sides);
    }
    _circleSides = sides;
}

void CreamSkin::emitCircleRing(const RopeRingPlacement& ring, const Affine& space, Vec3* points,
                               Vec3* normals, Vec2* coords) const {
    const bool cap = ring.isHeadCap || ring.isTailCap;
    const float r = cap ? kCapRadius : radius;
    const Vec3 o = ring.sideVector * r;
    const Vec3 k = ring.forward;
    // Rotating o by angle t about k: (o - k (k.o)) cos t + (k x o) sin t + k (k.o). The three terms are
    // taken into the target space once per ring, so each point costs a few multiply-adds.
    const Vec3 along = k * rm::dot(k, o);
    const Vec3 a = space.vector(o - along);
    const Vec3 b = space.vector(rm::cross(k, o));
    const Vec3 c = space.vector(along);
    const Vec3 centre = space.point(ring.pos) + c;
    const int count = ring.pointCount;
    const float* cs = _circleCos.data();
    const float* sn = _circleSin.data();
    const float* vs = _circleV.data();
    for (int j = 0; j < count; ++j) {
        points[j] = centre + a * cs[j] + b * sn[j];
        coords[j] = Vec2(ring.distance, vs[j]);
    }
    if (cap) {
        const Vec3 capNormal =
            space.vector(ring.isHeadCap ? -ring.ringDesc->outForward : -ring.ringDesc->inForward);
        for (int j = 0; j < count; ++j)
            normals[j] = capNormal;
    } else {
        // unit(d) for an offset d of the ring's length |o|; zero when the offset has no direction.
        const float length = rm::length(o);
        const float inv = length > vec::kUnitEpsilon ? 1.f / length : 0.f;
        const Vec3 na = a * inv, nb = b * inv, nc = c * inv;
        for (int j = 0; j < count; ++j)
            normals[j] = nc + na * cs[j] + nb * sn[j];
    }
}

const RopeRing& CreamSkin::BuildRingDefault(const RopeRingDescription& ringDesc, const Vec3& pos,
                                            const Vec3& forward, const Vec3& sideVector, float distance,
                                            bool isHeadCap, bool isTailCap) {
    prepareCircle();
    RopeRingPlacement ring{&ringDesc, pos,       forward,   sideVector,
                           distance,  isHeadCap, isTailCap, static_cast<int>(_circleCos.size())};
    _ring.points.resize(size_t(ring.pointCount));
    _ring.normals.resize(size_t(ring.pointCount));
    _ring.coords.resize(size_t(ring.pointCount));
    emitCircleRing(ring, Affine{}, _ring.points.data(), _ring.normals.data(), _ring.coords.data());
    return _ring;
}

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

const RopeRing* CreamSkin::BuildRing(const RopeRingDescription& ringDesc, const Vec3& pos,
                                     const Vec3& forward, const Vec3& sideVector, float distance,
                                     bool isHeadCap, bool isTailCap) {
    switch (RenderMode) {
    case CreamSkinRenderMode::Default:
        return &BuildRingDefault(ringDesc, pos, forward, sideVector, distance, isHeadCap, isTailCap);
    case CreamSkinRenderMode::Mesh:
        if (!OutlineMesh)
            throw std::runtime_error("No Outline Mesh was specified for this cream skin.");
        return BuildRingMesh(ringDesc, pos, sideVector, forward, distance, isHeadCap, isTailCap,
                             OutlineMesh.get());
    }
    throw std::out_of_range("Specified argument was out of the range of valid values.");
}

const RopeRing* CreamSkin::BuildRing(const RopeRingPlacement& p) {
    return BuildRing(*p.ringDesc, p.pos, p.forward, p.sideVector, p.distance, p.isHeadCap, p.isTailCap);
}

int CreamSkin::ringPointCount() {
    switch (RenderMode) {
    case CreamSkinRenderMode::Default:
        prepareCircle();
        return static_cast<int>(_circleCos.size());
    case CreamSkinRenderMode::Mesh:
        if (!OutlineMesh)
            throw std::runtime_error("No Outline Mesh was specified for this cream skin.");
        if (!prepareOutline(OutlineMesh.get()))
            throw std::runtime_error("cream skin outline ring could not be built: the outline mesh has no "
                                     "vertices");
        return static_cast<int>(outlineMeshVertices->size()) + 1;
    }
    throw std::out_of_range("Specified argument was out of the range of valid values.");
}

const std::vector<RopeRingPlacement>& CreamSkin::BuildAllRings(const RopeDescription& ropeDescription) {
    // Every ring of one build has the same size; finding it also raises the errors of the ring
    // builders before any mesh is touched.
    int pointCount = 0;
    try {
        pointCount = ringPointCount();
    } catch (...) {
        _ropeRings.clear();
        throw;
    }
    const std::vector<RopeRingDescription*>& list = ropeDescription.RingDescriptions;
    const size_t count = list.size();
    _ropeRings.resize(count); // every entry is written below
    RopeRingPlacement* out = _ropeRings.data();
    for (size_t i = 0; i < count; ++i) {
        const RopeRingDescription& d = *list[i];
        RopeRingPlacement& ring = out[i];
        ring.ringDesc = &d;
        ring.pointCount = pointCount;
        ring.isHeadCap = false;
        ring.isTailCap = false;
        if (i == 0) {
            ring.pos = d.outPosition;
            ring.forward = d.outForward;
            ring.sideVector = d.outSideVector;
            ring.distance = d.outDistanceFromRoot;
            ring.isHeadCap = capHead;
        } else if (i == count - 1) {
            // The tip ring sits on the newest particle, which the thinning may have dropped.
            ring.pos = particles.empty() ? d.outPosition : particles.back();
            ring.forward = d.outForward;
            ring.sideVector = d.outSideVector;
            ring.distance = d.outDistanceFromRoot;
            ring.isTailCap = capTail;
        } else {
            ring.pos = d.middlePosition;
            ring.forward = d.middleForward;
            ring.sideVector = d.sideVector;
            ring.distance = d.middleDistanceFromRoot;
        }
    }
    return _ropeRings;
}

const std::vector<RopeSegment>& CreamSkin::GetRopeSegments(const std::vector<RopeRingPlacement>& rings) {
    _segments.clear();
    int base = 0;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const int m = rings[r].pointCount;
        _segments.push_back(RopeSegment{static_cast<int>(r), base, m});
        base += m;
    }
    return _segments;
}

// --- mesh -------------------------------------------------------------------------------------------

void CreamSkin::ConvertToSpacePoints(const engine::Node& space, std::vector<Vec3>& points) {
    const glm::mat4 w = space.worldToLocal();
    const glm::mat3 linear(w);
    const Vec3 offset(w[3]);
    for (Vec3& p : points)
        p = linear * p + offset;
}

void CreamSkin::ConvertToSpaceVectors(const engine::Node& space, std::vector<Vec3>& vectors) {
    const glm::mat3 linear(space.worldToLocal());
    for (Vec3& v : vectors)
        v = linear * v;
}

void CreamSkin::fillMesh(Mesh& mesh, const Affine& space, const std::vector<RopeRingPlacement>& rings,
                         const std::vector<RopeSegment>& segments) {
    // Another sub-mesh or vertex colours would outlive a plain refill: start from an empty mesh.
    if (mesh.subMeshCount() > 1 || !mesh.colors().empty())
        mesh.clear();

    size_t vertexCount = 0;
    for (const RopeRingPlacement& ring : rings)
        vertexCount += size_t(ring.pointCount);

    std::vector<Vec3>& vertices = mesh.vertexStorage();
    std::vector<Vec3>& normals = mesh.normalStorage();
    std::vector<Vec2>& coords = mesh.uv0Storage();
    vertices.resize(vertexCount);
    normals.resize(vertexCount);
    coords.resize(vertexCount);

    size_t at = 0;
    for (const RopeRingPlacement& ring : rings) {
        if (RenderMode == CreamSkinRenderMode::Default) {
            emitCircleRing(ring, space, vertices.data() + at, normals.data() + at, coords.data() + at);
        } else {
            const RopeRing* built = BuildRing(ring);
            if (!built)
                throw std::runtime_error("cream skin outline ring could not be built");
            for (size_t k = 0; k < built->points.size(); ++k) {
                vertices[at + k] = space.point(built->points[k]);
                normals[at + k] = space.vector(built->normals[k]);
                coords[at + k] = built->coords[k];
            }
        }
        at += size_t(ring.pointCount);
    }

    // Quads depend only on the ring index and the ring size, so the part of the index list that an
    // earlier build of this mesh left behind is kept as it is.
    const int m = rings.empty() ? 0 : rings.front().pointCount;
    std::vector<int>& indices = mesh.indexStorage(0, engine::MeshTopology::Quads);
    int keep = 0;
    if (_indexedMesh.lock().get() == &mesh && _indexedVersion == mesh.version() && _indexedPointCount == m)
        keep = std::min(_indexedSegments, static_cast<int>(segments.size()));
    // Until this fill completes the list is not known to match anything.
    _indexedMesh.reset();
    size_t total = 0;
    for (const RopeSegment& s : segments)
        total += size_t(s.indexCount());
    indices.resize(total);
    int* out = indices.data() + size_t(keep) * size_t(4 * m);
    for (size_t si = size_t(keep); si < segments.size(); ++si) {
        const RopeSegment& s = segments[si];
        const int b = s.base, pm = s.pointCount;
        for (int i = 0; i < pm; ++i) {
            const int j = i + 1 < pm ? i + 1 : 0;
            *out++ = b + i;
            *out++ = b + j;
            *out++ = b + pm + j;
            *out++ = b + pm + i;
        }
    }
    mesh.markChanged();
    _indexedVersion = mesh.version();
    _indexedPointCount = m;
    _indexedSegments = static_cast<int>(segments.size());
}

std::shared_ptr<Mesh> CreamSkin::BuildMesh(const engine::Node& space,
                                           const std::vector<RopeRingPlacement>& rings,
                                           const std::vector<RopeSegment>& segments) {
    const glm::mat4 w = space.worldToLocal();
    const Affine affine{glm::mat3(w), Vec3(w[3]), w == glm::mat4(1.f)};

    engine::MeshFilter* holder = _mMeshFilter ? _mMeshFilter.get() : getComponent<engine::MeshFilter>();
    std::shared_ptr<Mesh> mesh = holder ? holder->mesh : nullptr;
    // Only a mesh this skin made is refilled. A mesh it did not make may be shared: clones of a
    // strand template share the template's mesh, and refilling it would draw every strand's tube
    // into one mesh. Such a mesh is left alone and the skin makes its own, as when there is none.
    if (mesh && mesh == _ownMesh.lock()) {
        try {
            fillMesh(*mesh, affine, rings, segments);
            _indexedMesh = mesh;
            return mesh;
        } catch (const std::bad_alloc&) {
            // Filling the held mesh failed; a new mesh is made below.
        }
    }
    mesh = std::make_shared<Mesh>();
    fillMesh(*mesh, affine, rings, segments);
    _indexedMesh = mesh;
    _ownMesh = mesh;
    return mesh;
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
