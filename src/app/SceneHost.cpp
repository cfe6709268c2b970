#include "app/SceneHost.h"

#include "app/InputMapper.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace app {

SceneHost::SceneHost(engine::Scene& scene, InputMapper& input, Factory factory, Bind bind)
    : _scene(scene), _input(input), _factory(std::move(factory)), _bind(std::move(bind)) {}

void SceneHost::load() {
    _scene.setSceneFactory(_factory);
    _scene.load();
    bind();
}

void SceneHost::requestReload() {
    _scene.requestReload();
}

bool SceneHost::afterStep() {
    if (_scene.loadCount() == _boundLoad)
        return false;
    bind();
    return true;
}

void SceneHost::bind() {
    // What the old load's buttons held went with them: nothing carries over into the new scene, not
    // even a key still down (it pours again once pressed again).
    _input.releaseAll();
    _input.keyButtons = {};
    if (_bind)
        _bind(_scene, _input);
    _boundLoad = _scene.loadCount();
    ++_loads;
    engine::Log::debug("scene: load " + std::to_string(_boundLoad) + " bound");
}

} // namespace app
