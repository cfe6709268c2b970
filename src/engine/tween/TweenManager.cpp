#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/tween/TweenCore.h"

namespace engine::tween {

void TweenManager::add(std::shared_ptr<TweenCore> core) {
    if (core)
        _tweens.push_back(std::move(core));
}

void TweenManager::step(float dt) {
    if (dt < 0.f)
        dt = 0.f;
    _stepping = true;
    // By index: callbacks may make new tweens, which land behind `n` and wait for the next frame.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* core = _tweens[i].get();
        if (core->nested() || !core->active())
            continue;
        core->step(dt);
    }
    _stepping = false;
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& t) { return t->nested() || !t->active(); });
}

void TweenManager::clear() {
    for (auto& t : _tweens)
        t->kill();
    // While stepping, the list is still being walked; it is emptied at the end of the step.
    if (!_stepping)
        _tweens.clear();
}

int TweenManager::killTweensOf(const LifeToken* target) {
    int n = 0;
    for (auto& t : _tweens)
        if (!t->nested())
            n += t->killTarget(target);
    return n;
}

} // namespace engine::tween
