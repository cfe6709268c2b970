#pragma once

#include <functional>

namespace engine {
class Scene;
}

namespace app {

class InputMapper;

/// The game scene's loads in the app. The scene is built by a factory, once at start and again at
/// every reload the game asks for (Scene::requestReload, when a level is finished, restarted or left
/// for home; the scene reloads at the end of that frame). After every load the host makes the input
/// bindings again: the input mapper lets go of whatever pointers and keys held (those buttons are gone
/// with the old load; no click), its key buttons are cleared, and the program's callback binds the new
/// scene (the keys 1, 2, 3 to its tap buttons, the overlay, whatever else the program points at the
/// scene). Persistent nodes (singletons, the coordinators of the outside services, anything made
/// outside a load) are the scene's business and stay as they are. The frame loop calls afterStep()
/// after every step (FrameLoop::host).
class SceneHost {
public:
    /// Builds the nodes of one load.
    using Factory = std::function<void(engine::Scene&)>;
    /// Binds the input (and whatever else the program keeps) to the nodes of the load just made.
    using Bind = std::function<void(engine::Scene&, InputMapper&)>;

    /// A host of `scene` whose loads `factory` builds and `bind` binds; nothing is built before load().
    SceneHost(engine::Scene& scene, InputMapper& input, Factory factory, Bind bind);
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    /// Installs the factory, builds the first load now and binds it.
    void load();
    /// Asks for a reload at the end of the current frame (as the game does through the scene).
    void requestReload();
    /// After a frame's step: when the scene has loaded again since the last binding, binds the new
    /// load. Returns whether it did.
    bool afterStep();
    /// Loads bound so far (the first counts).
    int loads() const { return _loads; }

private:
    void bind();

    engine::Scene& _scene;
    InputMapper& _input;
    Factory _factory;
    Bind _bind;
    int _boundLoad = -1; // the scene's load count when the bindings were last made
    int _loads = 0;
};

} // namespace app
