/*
 * Moves, turns or scales a node from a start read in begin() to a fixed end. begin() stores a
 * start vector, or a start rotation with one axis and angle; apply() then turns each eased
 * progress value into a setter call. TweenCore calls begin() once even when the tween is replayed,
 * so replays reuse the stored start.
 */
#include "engine/tween/NodeTween.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Node.h"

namespace engine::tween {

NodeTween::NodeTween(Node& node, Kind kind, const Vec3& to, float duration, uint8_t axes)
    : TweenCore(node, duration), _node(&node), _kind(kind), _axes(axes), _to(to) {}

NodeTween::NodeTween(Node& node, Kind kind, const Quat& to, float duration)
    : TweenCore(node, duration), _node(&node), _kind(kind), _axes(All), _rotTo(glm::normalize(to)) {}

void NodeTween::begin() {
    switch (_kind) {
    case Kind::Position:
        _from = _node->position();
        return;
    case Kind::LocalPosition:
        _from = _node->localPosition();
        return;
    case Kind::LocalScale:
        _from = _node->localScale();
        return;
    case Kind::Rotation:
    case Kind::LocalRotation:
        break;
    }
    _rotFrom = glm::normalize(_kind == Kind::Rotation ? _node->rotation() : _node->localRotation());
    // The turn from start to end, taken the short way round: q and -q are the same rotation, and the
    // one with a non-negative real part turns by at most half a circle.
    Quat delta = glm::normalize(glm::inverse(_rotFrom) * _rotTo);
    if (delta.w < 0.f)
        delta = -delta;
    const float s = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // atan2 stays accurate for tiny turns, where acos of w would lose digits. With s = w = 0.7071
    // the angle is pi / 2.
    _angle = 2.f * std::atan2(s, delta.w);
    // With almost no turn, dividing by s would blow up, and any unit axis will do.
    _axis = s > 1e-7f ? Vec3(delta.x, delta.y, delta.z) / s : Vec3(0.f, 1.f, 0.f);
}

void NodeTween::apply(float e) {
    switch (_kind) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::LocalScale: {
        // Read afresh so that axes outside the mask are written back as they are now.
        Vec3 v = _kind == Kind::Position        ? _node->position()
                 : _kind == Kind::LocalPosition ? _node->localPosition()
                                                : _node->localScale();
        if (_axes & X)
            v.x = lerpExact(_from.x, _to.x, e);
        if (_axes & Y)
            v.y = lerpExact(_from.y, _to.y, e);
        if (_axes & Z)
            v.z = lerpExact(_from.z, _to.z, e);
        if (_kind == Kind::Position)
            _node->setPosition(v);
        else if (_kind == Kind::LocalPosition)
            _node->setLocalPosition(v);
        else
            _node->setLocalScale(v);
        return;
    }
    case Kind::Rotation:
    case Kind::LocalRotation:
        break;
    }
    // The turn is relative to the start rotation, so it multiplies on the right. An e of 1.1 turns
    // 10 % too far; exactly 1 uses the stored end, free of rounding.
    const Quat q = e == 1.f ? _rotTo : glm::normalize(_rotFrom * glm::angleAxis(_angle * e, _axis));
    if (_kind == Kind::Rotation)
        _node->setRotation(q);
    else
        _node->setLocalRotation(q);
}

} // namespace engine::tween
