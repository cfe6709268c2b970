#include "content/kit/PopIn.h"

#include "engine/Node.h"
#include "engine/tween/Tween.h"

namespace content {

void PopIn::start() {
    _started = true;
    pop();
}

void PopIn::onEnable() {
    if (_started) {
        pop();
        return;
    }
    // Small already until the first pop begins, so it never shows at full size first.
    if (!_known) {
        _rest = node().localScale();
        _known = true;
    }
    node().setLocalScale(_rest * from);
}

void PopIn::pop() {
    if (!_known) {
        _rest = node().localScale();
        _known = true;
    }
    node().setLocalScale(_rest * from);
    engine::tween::scaleTo(node(), _rest, duration).delay(delay).ease(engine::tween::Ease::OutBack);
}

} // namespace content
