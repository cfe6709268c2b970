#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

Limiter::Limiter(int sampleRate) {
    const int lookahead = std::max(4, int(std::lround(0.0015 * sampleRate)));
    _delay.assign(size_t(lookahead), 0.f);
    // The window holds the delayed samples and the one arriving; one slot more tells full from empty.
    _minIndex.assign(size_t(lookahead + 2), 0);
    _minValue.assign(size_t(lookahead + 2), 1.f);
    // The gain falls with a time constant of a fifth of the look-ahead, so it is within 1 % of what the
    // coming peak needs when that peak leaves the delay.
    _attack = 1.0 - std::exp(-5.0 / lookahead);
    _release = 1.0 - std::exp(-1.0 / (0.1 * sampleRate));
}

float Limiter::softKnee(float x) {
    const float a = std::abs(x);
    if (a <= kKnee)
        return x;
    constexpr float room = 1.f - kKnee;
    const float bent = kKnee + room * std::tanh((a - kKnee) / room);
    return std::copysign(std::min(bent, std::nextafter(1.f, 0.f)), x);
}

float Limiter::process(float x) {
    if (!std::isfinite(x))
        x = 0.f; // a broken voice must not poison the whole output
    const float a = std::abs(x);
    const float need = a > kThreshold ? kThreshold / a : 1.f;

    // Sliding minimum over the samples in the delay and the one arriving.
    const int64_t window = int64_t(_delay.size());
    const int cap = int(_minIndex.size());
    while (_head != _tail && _minIndex[size_t(_head)] < _pos - window)
        _head = (_head + 1) % cap;
    while (_head != _tail && _minValue[size_t((_tail + cap - 1) % cap)] >= need)
        _tail = (_tail + cap - 1) % cap;
    _minIndex[size_t(_tail)] = _pos;
    _minValue[size_t(_tail)] = need;
    _tail = (_tail + 1) % cap;
    const double target = _minValue[size_t(_head)];

    _gain += (target - _gain) * (target < _gain ? _attack : _release);

    const size_t slot = size_t(_pos % window);
    const float out = _delay[slot];
    _delay[slot] = x;
    ++_pos;
    return softKnee(float(out * _gain));
}

} // namespace platform
