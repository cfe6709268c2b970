/*
 * Sorts the keys by time once, at construction, so that evaluation can find the two around a time
 * by binary search.
 */
#include "engine/particles/ColorGradient.h"

#include <algorithm>

namespace engine {

ColorGradient::ColorGradient(std::initializer_list<Key> keys) : _keys(keys) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color ColorGradient::evaluate(float t) const {
    if (_keys.empty())
        return Color::white();
    // The negated test also sends NaN to the first key, so it never reaches the search.
    if (!(t > _keys.front().time))
        return _keys.front().color;
    if (t >= _keys.back().time)
        return _keys.back().color;
    const auto next =
        std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    return Color::lerp(a.color, b.color, span > 0.f ? (t - a.time) / span : 1.f);
}

} // namespace engine
