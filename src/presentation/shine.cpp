#include "presentation/shine.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/tween/Tween.h"

namespace presentation {

void shine::start() {
    animate();
}

void shine::animate() {
    if (!shineT) {
        engine::Log::warning("shine on '" + node().name() + "': no shine stripe (shineT) to sweep");
        return;
    }
    engine::Vec3 p = shineT->localPosition();
    p.x = -offset;
    shineT->setLocalPosition(p);
    // A sweep made in the previous one's completion first moves in the next frame, so even zero lengths
    // make one sweep per frame rather than a loop within the frame.
    engine::tween::localMoveXTo(*shineT, offset, speed)
        .ease(engine::tween::Ease::Linear)
        .delay(engine::Random::range(minDelay, maxDelay))
        .link(*this)
        .onComplete([this] { animate(); });
}

} // namespace presentation
