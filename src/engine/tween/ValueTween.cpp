#include "engine/tween/ValueTween.h"

#include <cmath>

namespace engine::tween {

ValueTween::ValueTween(const Object& owner, float from, float to, float duration,
                       std::function<void(float)> setter)
    : TweenCore(owner, duration), _from(from), _to(to), _setFloat(std::move(setter)) {}

ValueTween::ValueTween(const Object& owner, int from, int to, float duration, std::function<void(int)> setter)
    : TweenCore(owner, duration), _from(static_cast<float>(from)), _to(static_cast<float>(to)), _intTo(to),
      _setInt(std::move(setter)) {}

void ValueTween::apply(float e) {
    if (_setFloat) {
        _setFloat(lerpExact(_from, _to, e));
    } else if (_setInt) {
        // Ints above 2^24 do not survive the float, so the end is handed over as given.
        _setInt(e == 1.f ? _intTo : static_cast<int>(std::lround(lerpExact(_from, _to, e))));
    }
}

} // namespace engine::tween
