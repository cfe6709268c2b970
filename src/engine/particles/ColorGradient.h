#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/Color.h"

namespace engine {

/// A colour that changes over a particle's life: keys of (time 0..1, colour), blended linearly between
/// them and held before the first and after the last. No keys is white.
class ColorGradient {
public:
    struct Key {
        float time = 0.f;
        Color color = Color::white();
    };

    ColorGradient() = default;
    /// The keys, in any order.
    ColorGradient(std::initializer_list<Key> keys);

    /// The colour at a time of life (0 born, 1 gone).
    Color evaluate(float t) const;
    /// The gradient at `N` evenly spaced times from 0 to 1, for quick look-ups.
    template <std::size_t N>
    void bake(std::array<Color, N>& out) const {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = evaluate(float(i) / float(N - 1));
    }
    const std::vector<Key>& keys() const { return _keys; }

private:
    std::vector<Key> _keys;
};

} // namespace engine
