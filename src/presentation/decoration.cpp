/*
 * Gives each child its own tween sequence, its start staggered by the child's index.
 */
#include "presentation/decoration.h"

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/tween/Tween.h"

namespace presentation {

void decoration::start() {
    namespace tween = engine::tween;
    for (int i = 0; i < node().childCount(); ++i) {
        engine::Node& piece = node().child(i);
        // Read before the lift, because both targets derive from it: a piece placed at 5 starts at
        // 105, falls to 3 and returns to 5.
        const float y = piece.position().y;
        engine::Vec3 lifted = piece.position();
        lifted.y = y + kDropHeight;
        piece.setPosition(lifted);

        tween::Sequence drop = tween::sequence(piece, scene());
        drop.append(tween::moveYTo(piece, y - kOvershoot, speed).ease(tween::Ease::Linear));
        drop.append(tween::moveYTo(piece, y, speed / 5.f).ease(tween::Ease::Linear));
        // The callback runs after the delay, when the piece may be gone, so it tests a Ref first.
        engine::Ref<engine::Node> shown(piece);
        drop.tween().delay(delay * static_cast<float>(i)).onStart([shown] {
            if (shown)
                shown->setActive(true);
        });
    }
}

} // namespace presentation
