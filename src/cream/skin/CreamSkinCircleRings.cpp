// CreamSkin: circle rings (Default mode): the circle table, ring frames in the target space and the
// points, normals and texture coordinates of each ring.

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

} // namespace cream
