#pragma once

namespace engine {
class Scene;

/// Trigger contacts and ray casts of one scene (placeholder; the physics step fills this in).
class Physics {
public:
    explicit Physics(Scene& scene) : _scene(scene) {}
    /// The trigger-contact phase of a frame.
    void step();
    Scene& scene() const { return _scene; }

private:
    Scene& _scene;
};

} // namespace engine
