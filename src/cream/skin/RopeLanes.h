#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// SOFTSERVE_SCALAR_LANES (a build option) picks the plain loop even where SSE2 is there, so that the
// fallback is built and tested too; both give the same bits.
#if defined(__SSE2__) && !defined(SOFTSERVE_SCALAR_LANES)
#define SOFTSERVE_ROPE_LANES_SSE2 1
#include <emmintrin.h>
#endif

#include "engine/Vec.h"

namespace cream::ropelanes {

// Four floats worked on at once, for the per-point steps of the tube build that do not depend on each
// other (segment directions, bisectors, pivots, distances, forward directions). Every operation is
// the plain IEEE one (add, subtract, multiply, divide, square root, ordered compare), so four lanes
// give exactly the results of four scalar evaluations of the same expression. SSE2 where the
// compiler has it, a plain loop elsewhere.

#if defined(SOFTSERVE_ROPE_LANES_SSE2)

struct Mask4 {
    __m128 m;
};

struct Float4 {
    __m128 v;

    static Float4 load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Float4 splat(float f) { return {_mm_set1_ps(f)}; }
    /// The four values in lane order.
    static Float4 of(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
    void store(float* p) const { _mm_storeu_ps(p, v); }
};

inline Float4 operator+(Float4 a, Float4 b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline Float4 operator-(Float4 a, Float4 b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline Float4 operator*(Float4 a, Float4 b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline Float4 operator/(Float4 a, Float4 b) {
    return {_mm_div_ps(a.v, b.v)};
}
inline Float4 sqrt(Float4 a) {
    return {_mm_sqrt_ps(a.v)};
}
inline Mask4 operator<(Float4 a, Float4 b) {
    return {_mm_cmplt_ps(a.v, b.v)};
}
inline Mask4 operator<=(Float4 a, Float4 b) {
    return {_mm_cmple_ps(a.v, b.v)};
}
inline Mask4 operator>(Float4 a, Float4 b) {
    return {_mm_cmpgt_ps(a.v, b.v)};
}
inline Mask4 operator==(Float4 a, Float4 b) {
    return {_mm_cmpeq_ps(a.v, b.v)};
}
inline Mask4 operator|(Mask4 a, Mask4 b) {
    return {_mm_or_ps(a.m, b.m)};
}
inline Mask4 operator&(Mask4 a, Mask4 b) {
    return {_mm_and_ps(a.m, b.m)};
}
/// m ? a : b, lane by lane.
inline Float4 select(Mask4 m, Float4 a, Float4 b) {
    return {_mm_or_ps(_mm_and_ps(m.m, a.v), _mm_andnot_ps(m.m, b.v))};
}
/// Whether the mask is set in any lane.
inline bool any(Mask4 m) {
    return _mm_movemask_ps(m.m) != 0;
}
/// Whether the mask is set in every lane.
inline bool all(Mask4 m) {
    return _mm_movemask_ps(m.m) == 0xf;
}
/// The lanes of a and b moved down by one: (a1, a2, a3, b0).
inline Float4 shiftDown(Float4 a, Float4 b) {
    const __m128 t = _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(0, 0, 3, 3)); // a3 a3 b0 b0
    return {_mm_shuffle_ps(a.v, t, _MM_SHUFFLE(2, 0, 2, 1))};
}
/// The lanes of z and a moved up by one: (z3, a0, a1, a2).
inline Float4 shiftUp(Float4 z, Float4 a) {
    const __m128 t = _mm_shuffle_ps(z.v, a.v, _MM_SHUFFLE(0, 0, 3, 3)); // z3 z3 a0 a0
    return {_mm_shuffle_ps(t, a.v, _MM_SHUFFLE(2, 1, 2, 0))};
}

/// Writes the four vectors (x[i], y[i], z[i]) one after the other: twelve floats from `out`.
inline void storeInterleaved(float* out, Float4 x, Float4 y, Float4 z) {
    const __m128 xy01 = _mm_unpacklo_ps(x.v, y.v);                               // x0 y0 x1 y1
    const __m128 xy23 = _mm_unpackhi_ps(x.v, y.v);                               // x2 y2 x3 y3
    const __m128 z0x1 = _mm_shuffle_ps(z.v, x.v, _MM_SHUFFLE(1, 1, 0, 0));       // z0 z0 x1 x1
    const __m128 y1z1 = _mm_shuffle_ps(y.v, z.v, _MM_SHUFFLE(1, 1, 1, 1));       // y1 y1 z1 z1
    const __m128 z2x3 = _mm_shuffle_ps(z.v, x.v, _MM_SHUFFLE(3, 3, 2, 2));       // z2 z2 x3 x3
    const __m128 y3z3 = _mm_shuffle_ps(y.v, z.v, _MM_SHUFFLE(3, 3, 3, 3));       // y3 y3 z3 z3
    _mm_storeu_ps(out, _mm_shuffle_ps(xy01, z0x1, _MM_SHUFFLE(2, 0, 1, 0)));     // x0 y0 z0 x1
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(y1z1, xy23, _MM_SHUFFLE(1, 0, 2, 0))); // y1 z1 x2 y2
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(z2x3, y3z3, _MM_SHUFFLE(2, 0, 2, 0))); // z2 x3 y3 z3
}
/// Writes the four pairs (u[i], v[i]) one after the other: eight floats from `out`.
inline void storeInterleaved(float* out, Float4 u, Float4 v) {
    _mm_storeu_ps(out, _mm_unpacklo_ps(u.v, v.v));
    _mm_storeu_ps(out + 4, _mm_unpackhi_ps(u.v, v.v));
}
/// Reads four vectors stored one after the other (twelve floats from `in`) into x, y and z.
inline void loadInterleaved(const float* in, Float4& x, Float4& y, Float4& z) {
    const __m128 a = _mm_loadu_ps(in);                                    // x0 y0 z0 x1
    const __m128 b = _mm_loadu_ps(in + 4);                                // y1 z1 x2 y2
    const __m128 c = _mm_loadu_ps(in + 8);                                // z2 x3 y3 z3
    const __m128 x2z2 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2));    // x2 y2 z2 x3
    const __m128 yz01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));    // y0 z0 y1 z1
    const __m128 yz23 = _mm_shuffle_ps(x2z2, c, _MM_SHUFFLE(3, 2, 2, 1)); // y2 z2 y3 z3
    x.v = _mm_shuffle_ps(a, x2z2, _MM_SHUFFLE(3, 0, 3, 0));
    y.v = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(2, 0, 2, 0));
    z.v = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(3, 1, 3, 1));
}
/// Writes the four vectors (x[i], y[i], z[i]) as padded vectors: out[4i .. 4i + 2] is vector i and
/// out[4i + 3] is 0; sixteen floats from `out`.
inline void storePadded(float* out, Float4 x, Float4 y, Float4 z) {
    const __m128 xy01 = _mm_unpacklo_ps(x.v, y.v);             // x0 y0 x1 y1
    const __m128 xy23 = _mm_unpackhi_ps(x.v, y.v);             // x2 y2 x3 y3
    const __m128 z01 = _mm_unpacklo_ps(z.v, _mm_setzero_ps()); // z0 0 z1 0
    const __m128 z23 = _mm_unpackhi_ps(z.v, _mm_setzero_ps()); // z2 0 z3 0
    _mm_storeu_ps(out, _mm_movelh_ps(xy01, z01));              // x0 y0 z0 0
    _mm_storeu_ps(out + 4, _mm_movehl_ps(z01, xy01));          // x1 y1 z1 0
    _mm_storeu_ps(out + 8, _mm_movelh_ps(xy23, z23));          // x2 y2 z2 0
    _mm_storeu_ps(out + 12, _mm_movehl_ps(z23, xy23));         // x3 y3 z3 0
}
/// The three lane patterns of one padded vector p = (x, y, z, -) that line up with the three
/// 16-byte parts of four interleaved vectors: (x y z x), (y z x y) and (z x y z) for K = 0, 1, 2.
template <int K>
inline Float4 interleavePattern(Float4 p) {
    if constexpr (K == 0)
        return {_mm_shuffle_ps(p.v, p.v, _MM_SHUFFLE(0, 2, 1, 0))};
    else if constexpr (K == 1)
        return {_mm_shuffle_ps(p.v, p.v, _MM_SHUFFLE(1, 0, 2, 1))};
    else
        return {_mm_shuffle_ps(p.v, p.v, _MM_SHUFFLE(2, 1, 0, 2))};
}

#else

struct Mask4 {
    bool m[4];
};

struct Float4 {
    float v[4];

    static Float4 load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static Float4 splat(float f) { return {{f, f, f, f}}; }
    static Float4 of(float a, float b, float c, float d) { return {{a, b, c, d}}; }
    void store(float* p) const {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
};

inline Float4 operator+(Float4 a, Float4 b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline Float4 operator-(Float4 a, Float4 b) {
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}
inline Float4 operator*(Float4 a, Float4 b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline Float4 operator/(Float4 a, Float4 b) {
    return {{a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3]}};
}
inline Float4 sqrt(Float4 a) {
    return {{std::sqrt(a.v[0]), std::sqrt(a.v[1]), std::sqrt(a.v[2]), std::sqrt(a.v[3])}};
}
inline Mask4 operator<(Float4 a, Float4 b) {
    return {{a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3]}};
}
inline Mask4 operator<=(Float4 a, Float4 b) {
    return {{a.v[0] <= b.v[0], a.v[1] <= b.v[1], a.v[2] <= b.v[2], a.v[3] <= b.v[3]}};
}
inline Mask4 operator>(Float4 a, Float4 b) {
    return {{a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3]}};
}
inline Mask4 operator==(Float4 a, Float4 b) {
    return {{a.v[0] == b.v[0], a.v[1] == b.v[1], a.v[2] == b.v[2], a.v[3] == b.v[3]}};
}
inline Mask4 operator|(Mask4 a, Mask4 b) {
    return {{a.m[0] || b.m[0], a.m[1] || b.m[1], a.m[2] || b.m[2], a.m[3] || b.m[3]}};
}
inline Mask4 operator&(Mask4 a, Mask4 b) {
    return {{a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3]}};
}
inline Float4 select(Mask4 m, Float4 a, Float4 b) {
    return {{m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1], m.m[2] ? a.v[2] : b.v[2],
             m.m[3] ? a.v[3] : b.v[3]}};
}
inline bool any(Mask4 m) {
    return m.m[0] || m.m[1] || m.m[2] || m.m[3];
}
inline bool all(Mask4 m) {
    return m.m[0] && m.m[1] && m.m[2] && m.m[3];
}
inline Float4 shiftDown(Float4 a, Float4 b) {
    return {{a.v[1], a.v[2], a.v[3], b.v[0]}};
}
inline Float4 shiftUp(Float4 z, Float4 a) {
    return {{z.v[3], a.v[0], a.v[1], a.v[2]}};
}
inline void storeInterleaved(float* out, Float4 x, Float4 y, Float4 z) {
    for (int i = 0; i < 4; ++i) {
        out[3 * i] = x.v[i];
        out[3 * i + 1] = y.v[i];
        out[3 * i + 2] = z.v[i];
    }
}
inline void storeInterleaved(float* out, Float4 u, Float4 v) {
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = u.v[i];
        out[2 * i + 1] = v.v[i];
    }
}
inline void loadInterleaved(const float* in, Float4& x, Float4& y, Float4& z) {
    for (int i = 0; i < 4; ++i) {
        x.v[i] = in[3 * i];
        y.v[i] = in[3 * i + 1];
        z.v[i] = in[3 * i + 2];
    }
}
inline void storePadded(float* out, Float4 x, Float4 y, Float4 z) {
    for (int i = 0; i < 4; ++i) {
        out[4 * i] = x.v[i];
        out[4 * i + 1] = y.v[i];
        out[4 * i + 2] = z.v[i];
        out[4 * i + 3] = 0.f;
    }
}
template <int K>
inline Float4 interleavePattern(Float4 p) {
    return {{p.v[K], p.v[(K + 1) % 3], p.v[(K + 2) % 3], p.v[K]}};
}

#endif

/// std::min(a, b) lane by lane: (b < a) ? b : a.
inline Float4 min(Float4 a, Float4 b) {
    return select(b < a, b, a);
}
/// std::clamp(x, lo, hi) lane by lane: x < lo ? lo : (hi < x ? hi : x).
inline Float4 clamp(Float4 x, Float4 lo, Float4 hi) {
    return select(x < lo, lo, select(hi < x, hi, x));
}

/// Four vectors, one per lane.
struct Vec3x4 {
    Float4 x, y, z;
};

inline Vec3x4 operator+(const Vec3x4& a, const Vec3x4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3x4 operator-(const Vec3x4& a, const Vec3x4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3x4 operator*(const Vec3x4& a, Float4 s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Float4 dot(const Vec3x4& a, const Vec3x4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3x4 cross(const Vec3x4& a, const Vec3x4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3x4 select(Mask4 m, const Vec3x4& a, const Vec3x4& b) {
    return {select(m, a.x, b.x), select(m, a.y, b.y), select(m, a.z, b.z)};
}
/// Where the vector is the zero vector (each coordinate compares equal to 0, as -0 does).
inline Mask4 isZero(const Vec3x4& v) {
    const Float4 zero = Float4::splat(0.f);
    return (v.x == zero) & (v.y == zero) & (v.z == zero);
}
/// ropemath::unit lane by lane, given the squared lengths: v * (1 / |v|) when |v| > epsilon, otherwise
/// the zero vector.
inline Vec3x4 unit(const Vec3x4& v, Float4 lengthSq, float epsilon) {
    const Float4 length = sqrt(lengthSq);
    const Mask4 usable = length > Float4::splat(epsilon);
    const Float4 inv = Float4::splat(1.f) / length;
    const Float4 zero = Float4::splat(0.f);
    return select(usable, v * inv, Vec3x4{zero, zero, zero});
}
inline Vec3x4 unit(const Vec3x4& v, float epsilon) {
    return unit(v, dot(v, v), epsilon);
}
/// ropemath::length lane by lane.
inline Float4 length(const Vec3x4& v) {
    return sqrt(dot(v, v));
}

/// Vectors stored as three float lists, padded so that a group of four starting at any index below
/// the count can be loaded and stored whole.
struct Lanes3 {
    std::vector<float> x, y, z;

    /// Room for `count` vectors plus the padding; keeps the old values.
    void reserveFor(size_t count) {
        const size_t size = count + 8;
        if (x.size() < size) {
            x.resize(size);
            y.resize(size);
            z.resize(size);
        }
    }
    Vec3x4 load(size_t i) const {
        return {Float4::load(x.data() + i), Float4::load(y.data() + i), Float4::load(z.data() + i)};
    }
    void store(size_t i, const Vec3x4& v) {
        v.x.store(x.data() + i);
        v.y.store(y.data() + i);
        v.z.store(z.data() + i);
    }
    /// Copies `count` vectors in from a plain vector list, four at a time where it can.
    void copyFrom(const engine::Vec3* from, size_t count) {
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            Vec3x4 v;
            loadInterleaved(&from[i].x, v.x, v.y, v.z);
            store(i, v);
        }
        for (; i < count; ++i)
            set(i, from[i]);
    }
    /// Copies the first `count` vectors out to a plain vector list, four at a time where it can.
    void copyTo(engine::Vec3* to, size_t count) const {
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            const Vec3x4 v = load(i);
            storeInterleaved(&to[i].x, v.x, v.y, v.z);
        }
        for (; i < count; ++i)
            to[i] = get(i);
    }
    engine::Vec3 get(size_t i) const { return {x[i], y[i], z[i]}; }
    void set(size_t i, const engine::Vec3& v) {
        x[i] = v.x;
        y[i] = v.y;
        z[i] = v.z;
    }
};

/// A float list with the same padding as Lanes3.
struct Lanes1 {
    std::vector<float> v;

    void reserveFor(size_t count) {
        if (v.size() < count + 8)
            v.resize(count + 8);
    }
    Float4 load(size_t i) const { return Float4::load(v.data() + i); }
    void store(size_t i, Float4 f) { f.store(v.data() + i); }
    float& operator[](size_t i) { return v[i]; }
    float operator[](size_t i) const { return v[i]; }
};

} // namespace cream::ropelanes
