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
using F4 = ropelanes::Float4;
using L3 = ropelanes::Vec3x4;

namespace {

constexpr float kCapRadius = 0.001f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kDebugLineLifetime = 0.05f;
constexpr int kMaxSides = 360;
constexpr size_t kRingBatch = 128;

// At sharp corners the ring centres of a bend are pulled in until the in and out centres are at most
// 0.9 of twice the shorter segment apart (see BuildRopeDescription): the squared limit is this scale
// times the shorter segment's squared length.
constexpr float kCornerMargin = 0.9f;
constexpr float kCornerLimitScale = 4.f * kCornerMargin * kCornerMargin;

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
    if (transforms.empty()) {
        _cleanedRope.clear();
        return _cleanedRope;
    }
    // The skeleton is at most as long as the input: it is written through a pointer into a list of
    // that size (not cleared first, so the entries it had are not zeroed for nothing) and cut to the
    // points kept; no growth checks per point, no allocation once the list has been that long.
    _cleanedRope.resize(transforms.size());
    Vec3* out = _cleanedRope.data();
    const float minSq = longitudinalResolution * longitudinalResolution;
    Vec3 last = transforms.front();
    size_t kept = 0;
    out[kept++] = last;
    for (size_t i = 1; i < transforms.size(); ++i) {
        const Vec3& p = transforms[i];
        if (rm::lengthSq(p - last) >= minSq) {
            out[kept++] = p;
            last = p;
        }
    }
    _cleanedRope.resize(kept);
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
    for (ropelanes::Lanes3* lanes : {&_bones, &_segmentDirs, &_turnAxis, &_sides})
        lanes->reserveFor(n);
    for (ropelanes::Lanes1* lanes : {&_segmentLengthSq, &_turnCos, &_turnScale, &_turnHalf})
        lanes->reserveFor(n);
    _bones.copyFrom(skeleton.data(), n);

    // Segment directions, four at a time (the groups may run past the last segment into the padding).
    for (size_t i = 0; i + 1 < n; i += 4) {
        const L3 s = _bones.load(i + 1) - _bones.load(i);
        const F4 lengthSq = ropelanes::dot(s, s);
        _segmentLengthSq.store(i, lengthSq);
        _segmentDirs.store(i, ropelanes::unit(s, lengthSq, vec::kUnitEpsilon));
    }
    // The turn at each interior point, as the shortest-arc rotation from the incoming to the outgoing
    // direction applies it (see ropemath::rotateFromTo): its cosine, axis and 1 / (1 + cosine), and
    // whether it needs the half-turn rule (directions opposite, or one of them zero).
    const F4 zero = F4::splat(0.f);
    const F4 nearlyOpposite = F4::splat(-1.f + 1e-6f);
    for (size_t i = 1; i + 1 < n; i += 4) {
        const L3 a = _segmentDirs.load(i - 1);
        const L3 b = _segmentDirs.load(i);
        const F4 d = ropelanes::dot(a, b);
        _turnCos.store(i, d);
        _turnScale.store(i, F4::splat(1.f) / (F4::splat(1.f) + d));
        _turnAxis.store(i, ropelanes::cross(a, b));
        const ropelanes::Mask4 half =
            (d <= nearlyOpposite) | (ropelanes::dot(a, a) == zero) | (ropelanes::dot(b, b) == zero);
        _turnHalf.store(i, ropelanes::select(half, F4::splat(1.f), zero));
    }

    // Point 0: the part of the node's (1, 1, 1) direction that is perpendicular to the first segment.
    const Vec3 p0 = skeleton[0];
    const Vec3 normal = _segmentDirs.get(0);
    const Vec3 w = node().transformVector(Vec3(1.f)) * 100.f;
    const Vec3 q = p0 + w;
    const float distance = rm::dot(normal, q) - rm::dot(normal, p0);
    const Vec3 projection = q - normal * distance;
    const Vec3 side = rm::unit(projection - p0);

    // Interior points: carry the side vector by the turn of the skeleton, so the frame never twists.
    // Rotations are linear, so making every step unit before the next rotation gives the direction
    // of the carried vector without the intermediate divisions; the carried vector keeps its length
    // (up to rounding), and each side vector is made unit on its own, off the chain of rotations.
    // This chain is the one step that cannot run four points at a time; it is kept to a few
    // multiply-adds per point.
    Vec3 carried = side;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (_turnHalf[i] != 0.f) {
            carried = rm::fromTo(_segmentDirs.get(i - 1), _segmentDirs.get(i)) * carried;
        } else {
            const Vec3 c = _turnAxis.get(i);
            carried =
                carried * _turnCos[i] + rm::cross(c, carried) + c * (rm::dot(c, carried) * _turnScale[i]);
        }
        _sides.set(i, carried);
    }
    for (size_t i = 1; i + 1 < n; i += 4)
        _sides.store(i, ropelanes::unit(_sides.load(i), vec::kUnitEpsilon));
    _sides.set(0, side);
    _sides.set(n - 1, n > 2 ? _sides.get(n - 2) : side);
    _sides.copyTo(_sideVectors.data(), n);
    return _sideVectors;
}

RopeRingDescription& CreamSkin::newDescription() {
    assert(_descriptionsUsed < _descriptionPool.size());
    RopeRingDescription& d = _descriptionPool[_descriptionsUsed++];
    d = RopeRingDescription{};
    return d;
}

RopeDescription& CreamSkin::BuildRopeDescription(const std::vector<Vec3>& skeleton) {
    // Also fills the point, segment and side vector lanes used below.
    const std::vector<Vec3>& sideVectors = CalculateSideVectors(skeleton);
    RopeDescription& rope = _ropeDescription;
    std::vector<RopeRingDescription*>& list = rope.RingDescriptions;
    list.clear();
    _descriptionsUsed = 0;
    // Room for the caps too: nothing moves while the links are made.
    if (_descriptionPool.size() < skeleton.size() + 2)
        _descriptionPool.resize(skeleton.size() + 2);
    list.reserve(skeleton.size() + 2);

    const size_t n = skeleton.size();
    for (ropelanes::Lanes3* lanes :
         {&_bisectors, &_inCentres, &_middleCentres, &_outCentres, &_links, &_middleDirs, &_inForwards})
        lanes->reserveFor(n);
    for (ropelanes::Lanes1* lanes : {&_inDistances, &_middleDistances, &_outDistances})
        lanes->reserveFor(n);

    // The steps of the description are worked out for all points before the descriptions are
    // written. Steps 2 and 3 of an interior point need only the side vectors and bones around it,
    // and so do the lengths of step 4, so they run four points at a time; the running totals of
    // step 4 and the in/out order of step 5 (which looks at the previous point's final out centre)
    // are one walk; the forward directions of step 6 again run four at a time. The results are
    // those of one walk per step.
    const F4 one = F4::splat(1.f);
    for (size_t i = 1; i + 1 < n; i += 4) {
        // 2. Side frame: the middle ring's side vector bisects the incoming and outgoing ones.
        const L3 inSide = _sides.load(i - 1);
        const L3 outSide = _sides.load(i);
        const L3 side = ropelanes::unit(inSide + outSide, vec::kUnitEpsilon);
        // 3. The ring centres lie `offset` from a pivot that is offset / cos(angle(in side, side))
        // inside the bend (the cosine taken directly from the vectors; side vectors are unit or zero
        // already, so making them unit again changes nothing). The offset is 1 unit, except at a
        // corner so sharp that the in and out centres (1 unit x 2 sin(turn / 2) apart) would lie
        // further apart than twice the shorter of the bone's two segments. There the in/out order
        // would flip back and forth from ring to ring and the tube would twist inside out (where the
        // falling stream meets the stack, or at a kink where the first particles land), so the offset
        // shrinks until the centres are 0.9 of that distance apart. Ordinary bends, and every turn of
        // a stack, keep the full unit.
        const L3 apart = outSide - inSide;
        const F4 separationSq = ropelanes::dot(apart, apart);
        const F4 limitSq = F4::splat(kCornerLimitScale) *
                           ropelanes::min(_segmentLengthSq.load(i - 1), _segmentLengthSq.load(i));
        const F4 offset =
            ropelanes::select(separationSq <= limitSq, one, ropelanes::sqrt(limitSq / separationSq));
        const F4 denom = ropelanes::sqrt(ropelanes::dot(inSide, inSide) * ropelanes::dot(side, side));
        const F4 cosine =
            ropelanes::select(denom < F4::splat(1e-15f), one,
                              ropelanes::clamp(ropelanes::dot(inSide, side) / denom, F4::splat(-1.f), one));
        const F4 pivotDistance = offset / cosine;
        const L3 pivot = _bones.load(i) - side * pivotDistance;
        _bisectors.store(i, side);
        _middleCentres.store(i, pivot + side * offset);
        _inCentres.store(i, pivot + inSide * offset);
        _outCentres.store(i, pivot + outSide * offset);
    }
    // 2. and 3. at the ends (written after the groups, which may have run over the last point): the
    // bone's own side vector, all centres on the bone.
    for (size_t i : {size_t(0), n - 1}) {
        const Vec3 bone = _bones.get(i);
        _bisectors.set(i, _sides.get(i));
        _inCentres.set(i, bone);
        _middleCentres.set(i, bone);
        _outCentres.set(i, bone);
    }

    // 4. The steps between centres: from the previous description's out centre (before step 5) to
    // the in centre, then to the middle and the out centre. The first description starts at its
    // own in centre, a step of 0.
    for (size_t i = 1; i < n; i += 4) {
        const L3 in = _inCentres.load(i);
        const L3 middle = _middleCentres.load(i);
        _inDistances.store(i, ropelanes::length(in - _outCentres.load(i - 1)));
        _middleDistances.store(i, ropelanes::length(middle - in));
        _outDistances.store(i, ropelanes::length(_outCentres.load(i) - middle));
    }
    _inDistances[0] = 0.f;
    _middleDistances[0] = rm::length(_middleCentres.get(0) - _inCentres.get(0));
    _outDistances[0] = rm::length(_outCentres.get(0) - _middleCentres.get(0));

    // 4. Running totals, and 5. in/out order: the in centre is the one nearer the previous ring's
    // final out centre (distances stay as they are).
    float total = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const float inDistance = total + _inDistances[i];
        const float middleDistance = inDistance + _middleDistances[i];
        total = middleDistance + _outDistances[i];
        _inDistances[i] = inDistance;
        _middleDistances[i] = middleDistance;
        _outDistances[i] = total;
        if (i > 0) {
            const Vec3 prevOut = _outCentres.get(i - 1);
            const Vec3 in = _inCentres.get(i);
            const Vec3 out = _outCentres.get(i);
            if (rm::lengthSq(in - prevOut) > rm::lengthSq(out - prevOut)) {
                _inCentres.set(i, out);
                _outCentres.set(i, in);
            }
        }
    }

    // 6. Forward directions come from the links between descriptions: link[i] = unit(in[i] -
    // out[i - 1]) is both the out direction of description i - 1 and the in direction of i.
    for (size_t i = 1; i < n; i += 4) {
        const L3 in = _inCentres.load(i);
        const L3 out = _outCentres.load(i);
        _links.store(i, ropelanes::unit(in - _outCentres.load(i - 1), vec::kUnitEpsilon));
        _middleDirs.store(i, ropelanes::unit(out - in, vec::kUnitEpsilon));
    }
    // The forwards of the interior descriptions: a link or middle direction that has none (unit() of
    // a unit-or-zero vector is zero exactly when the vector is zero) gives way to the out direction.
    for (size_t i = 1; i + 1 < n; i += 4) {
        const L3 linkIn = _links.load(i);
        const L3 linkOut = _links.load(i + 1);
        const L3 middle = _middleDirs.load(i);
        _inForwards.store(i, ropelanes::select(ropelanes::isZero(linkIn), linkOut, linkIn));
        _middleDirs.store(i, ropelanes::select(ropelanes::isZero(middle), linkOut, middle));
    }

    // 1. Creation and links, with the results of the steps above. Every field is set here, so the
    // pool entry is not cleared first.
    RopeRingDescription* D = _descriptionPool.data();
    _descriptionsUsed = n;
    list.resize(n);
    RopeRingDescription** listData = list.data();
    // The fields every description takes the same way; the ends and the interior points differ only
    // in their in side vector and forward directions, so they are written apart, without a test per
    // point.
    const auto writeCommon = [&](size_t i) -> RopeRingDescription& {
        RopeRingDescription& d = D[i];
        d.boneIndex = static_cast<int>(i);
        d.ringIndex = static_cast<int>(i);
        d.bonePosition = skeleton[i];
        d.outSideVector = sideVectors[i];
        d.sideVector = _bisectors.get(i);
        d.inPosition = _inCentres.get(i);
        d.middlePosition = _middleCentres.get(i);
        d.outPosition = _outCentres.get(i);
        d.inDistanceFromRoot = _inDistances[i];
        d.middleDistanceFromRoot = _middleDistances[i];
        d.outDistanceFromRoot = _outDistances[i];
        listData[i] = &d;
        return d;
    };
    for (size_t i : {size_t(0), n - 1}) {
        RopeRingDescription& d = writeCommon(i);
        d.inSideVector = sideVectors[i];
        d.inForward = d.middleForward = d.outForward = _links.get(i == 0 ? 1 : i);
        d.previous = i > 0 ? &D[i - 1] : nullptr;
        d.next = i + 1 < n ? &D[i + 1] : nullptr;
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        RopeRingDescription& d = writeCommon(i);
        d.inSideVector = sideVectors[i - 1];
        d.inForward = _inForwards.get(i);
        d.middleForward = _middleDirs.get(i);
        d.outForward = _links.get(i + 1);
        d.previous = &D[i - 1];
        d.next = &D[i + 1];
    }
    RopeRingDescription& first = D[0];
    RopeRingDescription& last = D[n - 1];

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
    // Each whole group of four points is written as three 16-byte parts (x0 y0 z0 x1 | y1 z1 x2 y2 |
    // z2 x3 y3 z3); these are the cosines and sines lined up with those parts.
    const size_t groups = size_t(count) / 4;
    _circleCosParts.resize(groups * 12);
    _circleSinParts.resize(groups * 12);
    for (size_t g = 0; g < groups; ++g) {
        for (size_t k = 0; k < 12; ++k) {
            _circleCosParts[g * 12 + k] = _circleCos[g * 4 + k / 3];
            _circleSinParts[g * 12 + k] = _circleSin[g * 4 + k / 3];
        }
    }
    _circleSides = sides;
}

namespace {

/// The linear part of a world-to-local transform applied to four vectors, as glm's matrix product.
L3 spaceVector(const glm::mat3& m, const L3& v) {
    const auto at = [](float f) { return F4::splat(f); };
    return {at(m[0][0]) * v.x + at(m[1][0]) * v.y + at(m[2][0]) * v.z,
            at(m[0][1]) * v.x + at(m[1][1]) * v.y + at(m[2][1]) * v.z,
            at(m[0][2]) * v.x + at(m[1][2]) * v.y + at(m[2][2]) * v.z};
}

} // namespace

void CreamSkin::circleFrames(const RopeRingPlacement* rings, size_t count, const Affine& space) {
    assert(count <= kRingBatch);
    for (ropelanes::Lanes3* lanes : {&_ringSides, &_ringForwards, &_ringCentres})
        lanes->reserveFor(count);
    _ringRadii.reserveFor(count);
    _ringFrames.resize(kFrameTerms * kRingBatch * 4);
    for (size_t i = 0; i < count; ++i) {
        const RopeRingPlacement& ring = rings[i];
        _ringSides.set(i, ring.sideVector);
        _ringForwards.set(i, ring.forward);
        _ringCentres.set(i, ring.pos);
        _ringRadii[i] = ring.isHeadCap || ring.isTailCap ? kCapRadius : radius;
    }
    // Rotating the offset o by angle t about the forward k gives (o - k (k.o)) cos t + (k x o) sin t +
    // k (k.o). The three terms are taken into the target space once per ring, four rings at a time,
    // so each point costs a few multiply-adds. A point's normal is its offset made unit: the same
    // terms divided by |o| (zero when the offset has no direction). Each term is kept per ring as one
    // padded vector, ready to be loaded whole by the ring writer.
    const F4 zero = F4::splat(0.f);
    const auto store = [this](size_t term, size_t i, const L3& v) {
        ropelanes::storePadded(_ringFrames.data() + (term * kRingBatch + i) * 4, v.x, v.y, v.z);
    };
    for (size_t i = 0; i < count; i += 4) {
        const L3 o = _ringSides.load(i) * _ringRadii.load(i);
        const L3 k = _ringForwards.load(i);
        const L3 along = k * ropelanes::dot(k, o);
        L3 a = o - along;
        L3 b = ropelanes::cross(k, o);
        L3 c = along;
        L3 centre = _ringCentres.load(i);
        if (!space.identity) {
            a = spaceVector(space.linear, a);
            b = spaceVector(space.linear, b);
            c = spaceVector(space.linear, c);
            centre = spaceVector(space.linear, centre) +
                     L3{F4::splat(space.offset.x), F4::splat(space.offset.y), F4::splat(space.offset.z)};
        }
        const F4 length = ropelanes::length(o);
        const F4 inv =
            ropelanes::select(length > F4::splat(vec::kUnitEpsilon), F4::splat(1.f) / length, zero);
        store(kFrameCentre, i, centre + c);
        store(kFrameA, i, a);
        store(kFrameB, i, b);
        store(kFrameNormalA, i, a * inv);
        store(kFrameNormalB, i, b * inv);
        store(kFrameNormalC, i, c * inv);
    }
}

namespace {

/// The terms base, a and b of a ring's points base + a cos + b sin, each in the three lane patterns
/// that line up with the three 16-byte parts of a group of four interleaved points.
class RingTerms {
    F4 base[3], a[3], b[3];

public:
    RingTerms(F4 base4, F4 a4, F4 b4) {
        using ropelanes::interleavePattern;
        base[0] = interleavePattern<0>(base4);
        base[1] = interleavePattern<1>(base4);
        base[2] = interleavePattern<2>(base4);
        a[0] = interleavePattern<0>(a4);
        a[1] = interleavePattern<1>(a4);
        a[2] = interleavePattern<2>(a4);
        b[0] = interleavePattern<0>(b4);
        b[1] = interleavePattern<1>(b4);
        b[2] = interleavePattern<2>(b4);
    }

    /// Writes four whole points from the lined-up cosine and sine parts of their group, with the sums
    /// of one point at a time: (base + a cos) + b sin.
    void emitFour(float* out, const float* cosParts, const float* sinParts) const {
        part(out, 0, cosParts, sinParts);
        part(out, 1, cosParts, sinParts);
        part(out, 2, cosParts, sinParts);
    }

private:
    void part(float* out, int k, const float* cosParts, const float* sinParts) const {
        const F4 c = F4::load(cosParts + 4 * k), s = F4::load(sinParts + 4 * k);
        (base[k] + a[k] * c + b[k] * s).store(out + 4 * k);
    }
};

} // namespace

void CreamSkin::emitCircleRing(size_t index, const RopeRingPlacement& ring, const Affine& space, Vec3* points,
                               Vec3* normals, Vec2* coords) const {
    const float* frame = _ringFrames.data() + index * 4;
    const auto term = [frame](size_t t) { return F4::load(frame + t * kRingBatch * 4); };
    const auto termVec = [frame](size_t t) {
        const float* p = frame + t * kRingBatch * 4;
        return Vec3(p[0], p[1], p[2]);
    };
    const RingTerms pointTerms(term(kFrameCentre), term(kFrameA), term(kFrameB));
    const int count = ring.pointCount;
    const float* cs = _circleCos.data();
    const float* sn = _circleSin.data();
    const float* vs = _circleV.data();
    const float* csParts = _circleCosParts.data();
    const float* snParts = _circleSinParts.data();
    // Four points at a time, written whole (the same sums as one point at a time), then the rest.
    const F4 u = F4::splat(ring.distance);
    int first = 0;
    for (; first + 4 <= count; first += 4) {
        pointTerms.emitFour(&points[first].x, csParts + 3 * first, snParts + 3 * first);
        ropelanes::storeInterleaved(&coords[first].x, u, F4::load(vs + first));
    }
    if (first < count) {
        const Vec3 av = termVec(kFrameA), bv = termVec(kFrameB), cv = termVec(kFrameCentre);
        for (int j = first; j < count; ++j) {
            points[j] = cv + av * cs[j] + bv * sn[j];
            coords[j] = Vec2(ring.distance, vs[j]);
        }
    }
    if (ring.isHeadCap || ring.isTailCap) {
        const Vec3 capNormal =
            space.vector(ring.isHeadCap ? -ring.ringDesc->outForward : -ring.ringDesc->inForward);
        for (int j = 0; j < count; ++j)
            normals[j] = capNormal;
    } else {
        const RingTerms normalTerms(term(kFrameNormalC), term(kFrameNormalA), term(kFrameNormalB));
        for (int j = 0; j < first; j += 4)
            normalTerms.emitFour(&normals[j].x, csParts + 3 * j, snParts + 3 * j);
        if (first < count) {
            const Vec3 nav = termVec(kFrameNormalA), nbv = termVec(kFrameNormalB),
                       ncv = termVec(kFrameNormalC);
            for (int j = first; j < count; ++j)
                normals[j] = ncv + nav * cs[j] + nbv * sn[j];
        }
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
    circleFrames(&ring, 1, Affine{});
    emitCircleRing(0, ring, Affine{}, _ring.points.data(), _ring.normals.data(), _ring.coords.data());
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
    // The ordinary rings sit on their description's middle centre; the first and last rings (apart,
    // so that the loop over the others needs no tests) on the out centre.
    for (size_t i = 1; i + 1 < count; ++i) {
        const RopeRingDescription& d = *list[i];
        RopeRingPlacement& ring = out[i];
        ring.ringDesc = &d;
        ring.pos = d.middlePosition;
        ring.forward = d.middleForward;
        ring.sideVector = d.sideVector;
        ring.distance = d.middleDistanceFromRoot;
        ring.isHeadCap = false;
        ring.isTailCap = false;
        ring.pointCount = pointCount;
    }
    for (size_t i : {size_t(0), count - 1}) {
        if (i >= count)
            continue;
        const RopeRingDescription& d = *list[i];
        RopeRingPlacement& ring = out[i];
        ring.ringDesc = &d;
        ring.pointCount = pointCount;
        ring.forward = d.outForward;
        ring.sideVector = d.outSideVector;
        ring.distance = d.outDistanceFromRoot;
        ring.isHeadCap = false;
        ring.isTailCap = false;
        if (i == 0) {
            ring.pos = d.outPosition;
            ring.isHeadCap = capHead;
        } else {
            // The tip ring sits on the newest particle, which the thinning may have dropped.
            ring.pos = particles.empty() ? d.outPosition : particles.back();
            ring.isTailCap = capTail;
        }
    }
    return _ropeRings;
}

const std::vector<RopeSegment>& CreamSkin::GetRopeSegments(const std::vector<RopeRingPlacement>& rings) {
    // One segment between each ring and the next, written through a pointer (every entry is set).
    _segments.resize(rings.empty() ? 0 : rings.size() - 1);
    RopeSegment* out = _segments.data();
    int base = 0;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const int m = rings[r].pointCount;
        out[r] = RopeSegment{static_cast<int>(r), base, m};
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

    const bool circles = RenderMode == CreamSkinRenderMode::Default;
    size_t at = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        const RopeRingPlacement& ring = rings[r];
        if (circles) {
            // The frames are made for a batch of rings at a time, small enough to stay in the
            // nearest cache while its rings are written.
            const size_t batchIndex = r % kRingBatch;
            if (batchIndex == 0)
                circleFrames(rings.data() + r, std::min(kRingBatch, rings.size() - r), space);
            emitCircleRing(batchIndex, ring, space, vertices.data() + at, normals.data() + at,
                           coords.data() + at);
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
