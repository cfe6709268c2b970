#include "content/kit/PopIn.h"

#include "engine/Node.h"
#include "engine/tween/Tween.h"

namespace content {

void PopIn::onEnable() {
    if (!_known) {
        _rest = node().localScale();
        _known = true;
    }
    node().setLocalScale(_rest * from);
    engine::tween::scaleTo(node(), _rest, duration).delay(delay).ease(engine::tween::Ease::OutBack);
}

} // namespace content
