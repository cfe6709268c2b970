#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/Color.h"

namespace engine {

/// A value that changes over a particle's life: keys of (time 0..1, value), blended linearly between
/// them and held before the first and after the last. Without keys it is the neutral value: white for
/// colours, 1 for numbers (so it leaves what it multiplies as it is).
template <class T>
class LifeCurve {
public:
    struct Key {
        float time = 0.f;
        T value = neutral();
    };

    LifeCurve() = default;
    /// The keys, in any order.
    LifeCurve(std::initializer_list<Key> keys) : _keys(keys) {
        std::stable_sort(_keys.begin(), _keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    /// The value at a time of life (0 born, 1 gone).
    T evaluate(float t) const {
        if (_keys.empty())
            return neutral();
        if (!(t > _keys.front().time))
            return _keys.front().value;
        if (t >= _keys.back().time)
            return _keys.back().value;
        const auto next =
            std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Key& k) { return v < k.time; });
        const Key& a = *(next - 1);
        const Key& b = *next;
        const float span = b.time - a.time;
        return blend(a.value, b.value, span > 0.f ? (t - a.time) / span : 1.f);
    }
    /// The curve at `N` evenly spaced times from 0 to 1, for quick look-ups.
    template <std::size_t N>
    void bake(std::array<T, N>& out) const {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = evaluate(float(i) / float(N - 1));
    }
    const std::vector<Key>& keys() const { return _keys; }

private:
    static T neutral() {
        if constexpr (std::is_same_v<T, Color>)
            return Color::white();
        else
            return T(1);
    }
    static T blend(const T& a, const T& b, float t) {
        if constexpr (std::is_same_v<T, Color>)
            return Color::lerp(a, b, t);
        else
            return a + (b - a) * t;
    }

    std::vector<Key> _keys;
};

/// A colour over a particle's life.
using ColorGradient = LifeCurve<Color>;
/// A number over a particle's life.
using FloatCurve = LifeCurve<float>;

} // namespace engine
