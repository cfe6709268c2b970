#pragma once

#include "engine/Vec.h"

namespace engine::ui {

/// The speed of a drag, for flings: moves are added as they come, and once a frame the way moved in
/// that frame is blended into a smoothed velocity (the same blend every view uses, so a fling feels
/// the same in each). A release reads the velocity with the moves of its own frame included.
class DragVelocity {
public:
    /// Adds a move of the dragged content (any units).
    void add(Vec2 moved) { _pending += moved; }
    /// Ends a frame of `dt` seconds: the frame's way is blended into the velocity.
    void endFrame(float dt);
    /// The smoothed velocity, units per second; with `dt` > 0 the moves not yet ended count as a frame
    /// of that length.
    Vec2 velocity(float dt = 0.f) const;
    /// Forgets everything (a new drag starts).
    void reset() {
        _pending = Vec2(0.f);
        _velocity = Vec2(0.f);
    }

private:
    static Vec2 blend(Vec2 velocity, Vec2 moved, float dt);

    Vec2 _pending{0.f};
    Vec2 _velocity{0.f};
};

} // namespace engine::ui
