#pragma once

#include <functional>
#include <memory>

#include "engine/Vec.h"

namespace engine {
class Node;
namespace anim {
class AnimatorController;
}
} // namespace engine

namespace content {

/// The animations of a customer figure: waiting out of sight ("idle", the default state), and the two
/// reactions the controller starts with its bool parameters: "pickup" (walk in to the counter, reach for
/// the cone, take it, a little hop of joy, leave with it) and "pickupwow" (the same, with a cheer and a
/// bigger hop for a decorated ice cream, its arms up). The moment the hand closes on the cone is a clip
/// event that calls the pickup callback; it comes before the pay-out, which the controller makes 1.7 + 1 s
/// (plain) or 2.25 + 1 s (decorated) after it sets the parameter.
///
/// The clips move the nodes of the figure by name: the root (""), "head", "head/eyes", "head/smile",
/// "head/grin", "armNear" and "armNear/hand" (the hand that takes the cone, on the cone's side), "armFar",
/// "bubble" and "wowBubble" (shown from the reaction on).
class CustomerClips {
public:
    /// Seconds from the start of each reaction to the moment the hand takes the cone.
    static constexpr float pickupTime = 1.45f;
    static constexpr float pickupWowTime = 1.95f;
    /// Seconds each reaction lasts.
    static constexpr float pickupLength = 4.f;
    static constexpr float pickupWowLength = 4.6f;

    /// The figure's joints, in its root's space, and where it walks (its root under a parent at the
    /// origin).
    struct Rig {
        engine::Vec3 shoulderNear{-0.9f, -0.95f, 0.05f}; ///< pivot of the arm that takes the cone
        engine::Vec3 shoulderFar{0.9f, -0.95f, 0.05f};
        engine::Vec3 entry{0.f};     ///< where it waits, out of sight
        engine::Vec3 atCounter{0.f}; ///< where it stands to reach the cone
        engine::Vec3 exit{0.f};      ///< where it leaves to
        engine::Vec3 grab{0.f};      ///< where the hand takes the cone
    };

    /// Length of the arm from shoulder to palm that makes the hand meet the grab point in the reach pose.
    static float armLength(const Rig& rig);
    /// The animator controller of a figure; `onPickup` is called with the figure's root when its hand
    /// takes the cone (once per reaction).
    static std::shared_ptr<const engine::anim::AnimatorController>
    controller(const Rig& rig, std::function<void(engine::Node&)> onPickup);
};

} // namespace content
