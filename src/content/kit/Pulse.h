#pragma once

#include "engine/Behaviour.h"
#include "engine/Vec.h"
#include "engine/tween/Tween.h"

namespace content {

/// A gentle endless beat that draws the eye (a hint, a badge, the tutorial hand, the mystery box): while
/// active its node grows to `scale` times its size and back, and rises by `bob` units and back, once every
/// `period` seconds of game time.
class Pulse final : public engine::Behaviour {
public:
    float scale = 1.06f; ///< scene; size at the top of the beat
    float bob = 0.f;     ///< scene; units it rises at the top of the beat
    float period = 1.2f; ///< scene; seconds of one beat

    /// The first beat begins once the scene values are set (its first frame), later ones at each enabling.
    void start() override;
    void onEnable() override;
    void onDisable() override;
    /// Ends the beat where it is and puts the node back at rest (the box's burst takes over).
    void stop();

private:
    engine::tween::Tween _beat;
    engine::Vec3 _restScale{1.f};
    engine::Vec3 _restPosition{0.f};
    bool _known = false;
    bool _started = false;

    void begin();
};

} // namespace content
