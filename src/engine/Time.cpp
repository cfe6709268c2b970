#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float realDt) {
    // A broken clock (NaN, negative) gives an empty frame rather than poisoning game time for good.
    const float real = realDt > 0.f ? realDt : 0.f;
    const float clamped = std::min(real, std::max(_maximumDeltaTime, 0.f));
    _unscaledDeltaTime = clamped;
    _deltaTime = clamped * _timeScale;
    _time += _deltaTime;
    _unscaledTime += clamped;
    ++_frameCount;
}

} // namespace engine
