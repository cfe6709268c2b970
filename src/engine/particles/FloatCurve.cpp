/*
 * Orders the keys by time when built, which the binary search in evaluation depends on.
 */
#include "engine/particles/FloatCurve.h"

#include <algorithm>

namespace engine {

FloatCurve::FloatCurve(std::initializer_list<Key> keys) : _keys(keys) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float FloatCurve::evaluate(float t) const {
    if (_keys.empty())
        return 1.f;
    if (!(t > _keys.front().time))
        return _keys.front().value;
    if (t >= _keys.back().time)
        return _keys.back().value;
    // Both ends are handled above, so next has a key before it. Keys (0.2, 1) and (0.6, 3) at t
    // 0.3 give a share of 0.25 and a value of 1.5.
    const auto next =
        std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    return a.value + (b.value - a.value) * (span > 0.f ? (t - a.time) / span : 1.f);
}

} // namespace engine
