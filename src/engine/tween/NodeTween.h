#pragma once

#include <cstdint>

#include "engine/Vec.h"
#include "engine/tween/TweenCore.h"

namespace engine {
class Node;
}

namespace engine::tween {

/// Drives a node's placement: world or local position (every axis or a chosen few; the other axes
/// keep whatever they are at each update, so other tweens may drive them), rotation (world or local,
/// along the shortest arc from where it starts) or local scale.
class NodeTween final : public TweenCore {
public:
    enum class Kind { Position, LocalPosition, Rotation, LocalRotation, LocalScale };
    enum Axis : uint8_t { X = 1, Y = 2, Z = 4, All = 7 };

    /// A position or scale tween towards `to`, on the axes in `axes`.
    NodeTween(Node& node, Kind kind, const Vec3& to, float duration, uint8_t axes = All);
    /// A rotation tween towards the rotation `to`.
    NodeTween(Node& node, Kind kind, const Quat& to, float duration);

private:
    void begin() override;
    void apply(float e) override;

    Node* _node; // valid while the target lives
    Kind _kind;
    uint8_t _axes;
    Vec3 _from{0.f};
    Vec3 _to{0.f};
    Quat _rotFrom{1.f, 0.f, 0.f, 0.f};
    Quat _rotTo{1.f, 0.f, 0.f, 0.f};
    Vec3 _axis{0.f, 1.f, 0.f};
    float _angle = 0.f; // radians from the start rotation to the end one, at most pi
};

} // namespace engine::tween
