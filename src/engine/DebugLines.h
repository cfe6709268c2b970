#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Vec.h"

namespace engine {

/// The engine's debug-line sink: lines handed in stay for their lifetime in game time; the renderer
/// draws whatever is alive, tests read the list. The scene ages them once a frame, after rendering.
class DebugLines {
public:
    struct Line {
        Vec3 from;
        Vec3 to;
        Color color;
        float remaining;
    };

    /// Adds a line that lives for `duration` seconds (at least the current frame).
    static void draw(const Vec3& from, const Vec3& to, const Color& color, float duration);
    /// Ages every line by dt and drops the expired ones.
    static void step(float dt);
    /// The lines alive now.
    static const std::vector<Line>& lines();
    static void clear();
};

} // namespace engine
