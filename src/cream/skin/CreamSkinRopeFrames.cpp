// CreamSkin: the skeleton, its side vectors and the rope description (ring frames along the strand).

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

} // namespace cream
