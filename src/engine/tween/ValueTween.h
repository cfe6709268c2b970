#pragma once

#include <functional>

#include "engine/tween/TweenCore.h"

namespace engine::tween {

/// A float (or an int, rounded to the nearest) driven from one value to another and handed to a
/// setter after every update; it ends exactly on the end value. The object it belongs to is its target.
class ValueTween final : public TweenCore {
public:
    ValueTween(const Object& owner, float from, float to, float duration, std::function<void(float)> setter);
    ValueTween(const Object& owner, int from, int to, float duration, std::function<void(int)> setter);

private:
    void apply(float e) override;

    float _from;
    float _to;
    int _intTo = 0;
    std::function<void(float)> _setFloat;
    std::function<void(int)> _setInt;
};

} // namespace engine::tween
