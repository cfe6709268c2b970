#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float realDt) {
    const float clamped = std::clamp(realDt, 0.f, _maximumDeltaTime);
    _unscaledDeltaTime = clamped;
    _deltaTime = clamped * _timeScale;
    _time += _deltaTime;
    _unscaledTime += clamped;
    ++_frameCount;
}

} // namespace engine
