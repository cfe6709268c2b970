#pragma once

#include "engine/Vec.h"
#include "engine/tween/TweenCore.h"

namespace engine {
class Node;
}

namespace engine::tween {

/// Shakes a node's local scale around where it was and brings it back there exactly. The shake is
/// `vibrato` swings, alternately outwards (towards start + punch) and back past the start (by
/// `elasticity` of the outward swing), each smaller than the one before, then a last swing home.
/// The tween's ease warps time over the whole shake.
class PunchTween final : public TweenCore {
public:
    PunchTween(Node& node, const Vec3& punch, float duration, int vibrato, float elasticity);

    /// The share of `punch` added to the start at progress p in [0, 1]; 0 at both ends.
    static float shape(float p, int vibrato, float elasticity);

private:
    void begin() override;
    void apply(float e) override;

    Node* _node; // valid while the target lives
    Vec3 _punch;
    int _vibrato;
    float _elasticity;
    Vec3 _from{1.f};
};

} // namespace engine::tween
