#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class Scene;
struct LifeToken;
} // namespace engine

namespace engine::tween {

class TweenCore;

/// Runs the tweens of one scene in the tween phase of each frame, in the order they were made.
/// Tweens made during the tween phase (in a callback) are first advanced in the next frame. Stepping
/// allocates nothing once the list has grown to its working size.
class TweenManager {
public:
    explicit TweenManager(Scene& scene) : _scene(scene) {}
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Takes a new tween into the scene.
    void add(std::shared_ptr<TweenCore> core);
    /// Advances every tween by dt of scaled game time and drops the ones that have ended.
    void step(float dt);
    /// Kills every tween without completing it.
    void clear();
    /// Kills the tweens that act on the object with this life token (inside sequences too).
    int killTweensOf(const LifeToken* target);
    /// Number of top-level tweens and sequences not yet dropped.
    size_t count() const { return _tweens.size(); }
    Scene& scene() const { return _scene; }

private:
    Scene& _scene;
    std::vector<std::shared_ptr<TweenCore>> _tweens;
    bool _stepping = false;
};

} // namespace engine::tween
