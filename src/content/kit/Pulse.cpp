/*
 * Loops a tween that scales the node up and back, with an optional rise, and restores the rest
 * pose when stopped. The rest pose is read once, at the first begin, and onEnable does nothing
 * until start has run. The tween is killed before the pose is written back.
 */
#include "content/kit/Pulse.h"

#include "engine/Node.h"

namespace content {

namespace tw = engine::tween;

void Pulse::start() {
    _started = true;
    begin();
}

void Pulse::onEnable() {
    if (_started)
        begin();
}

void Pulse::begin() {
    if (_beat.active())
        return;
    if (!_known) {
        _restScale = node().localScale();
        _restPosition = node().localPosition();
        _known = true;
    }
    const float half = period * 0.5f;
    tw::Sequence beat = tw::sequence(*this, node().scene());
    beat.append(tw::scaleTo(node(), _restScale * scale, half).ease(tw::Ease::InOutSine));
    if (bob != 0.f)
        beat.join(tw::localMoveYTo(node(), _restPosition.y + bob, half).ease(tw::Ease::InOutSine));
    beat.append(tw::scaleTo(node(), _restScale, half).ease(tw::Ease::InOutSine));
    if (bob != 0.f)
        beat.join(tw::localMoveYTo(node(), _restPosition.y, half).ease(tw::Ease::InOutSine));
    _beat = beat.tween().loops(-1);
}

void Pulse::onDisable() {
    stop();
}

void Pulse::stop() {
    if (!_beat.active())
        return;
    _beat.kill();
    node().setLocalScale(_restScale);
    // Only y is put back, so x and z keep what they hold now.
    engine::Vec3 p = node().localPosition();
    p.y = _restPosition.y;
    node().setLocalPosition(p);
}

} // namespace content
