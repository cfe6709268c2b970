#include "engine/tween/TweenManager.h"

namespace engine::tween {

void TweenManager::step(float) {}
void TweenManager::clear() {}

} // namespace engine::tween
