#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

/// A number that changes over a particle's life: keys of (time 0..1, value), linear between them and
/// held before the first and after the last. No keys is 1.
class FloatCurve {
public:
    struct Key {
        float time = 0.f;
        float value = 1.f;
    };

    FloatCurve() = default;
    /// The keys, in any order.
    FloatCurve(std::initializer_list<Key> keys);

    /// The value at a time of life (0 born, 1 gone).
    float evaluate(float t) const;
    /// The curve at `N` evenly spaced times from 0 to 1, for quick look-ups.
    template <std::size_t N>
    void bake(std::array<float, N>& out) const {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = evaluate(float(i) / float(N - 1));
    }
    const std::vector<Key>& keys() const { return _keys; }

private:
    std::vector<Key> _keys;
};

} // namespace engine
