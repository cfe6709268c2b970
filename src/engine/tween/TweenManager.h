#pragma once

#include <memory>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::tween {

/// Runs the tweens of one scene in the tween phase of each frame (placeholder; the tween library fills
/// this in).
class TweenManager {
public:
    explicit TweenManager(Scene& scene) : _scene(scene) {}
    /// Advances every tween by dt of scaled game time.
    void step(float dt);
    /// Kills every tween without completing it.
    void clear();
    Scene& scene() const { return _scene; }

private:
    Scene& _scene;
};

} // namespace engine::tween
