#pragma once

#include "engine/Behaviour.h"
#include "engine/tween/Tween.h"

namespace presentation {

/// A falling blob of cream that sticks to what it lands on. It falls to world height 0; when its trigger
/// touches a collider whose node is tagged "static" it stops where it is, is scaled by the height it
/// settled at (lower blobs come out larger), moves with the node it touched and, 2 s later, is tagged
/// "static" itself so that later blobs pile up on it. The blob's node needs a trigger collider; the
/// surfaces it sticks to need colliders on nodes tagged "static".
class cream final : public engine::Behaviour {
public:
    /// Height at which a settled blob keeps its scale of 1.
    static constexpr float kNeutralHeight = 3.75f;
    /// Height difference that adds 1 to the scale.
    static constexpr float kHeightPerScale = 5.5f;
    /// Smallest settle scale: a blob stuck very high stays a small blob instead of vanishing or turning
    /// inside out.
    static constexpr float kMinScale = 0.1f;
    /// Game time after sticking before a blob becomes a surface for other blobs.
    static constexpr float kStaticDelay = 2.f;

    float fallSpeed = 1.f; ///< scene; seconds the fall to world height 0 takes

    cream() = default;
    /// A clone falls on its own: it does not share the fall of the blob it was copied from.
    cream(const cream& other) : Behaviour(other), fallSpeed(other.fallSpeed) {}

    /// The scale a blob gets when it settles at world height y: 1 + (3.75 - y) / 5.5, at least 0.1.
    static float settleScale(float y);

    /// Once, when it starts: begins the fall to world height 0 over `fallSpeed` seconds.
    void start() override;
    /// When another collider begins to touch the blob: sticks to it if its node is tagged "static".
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::tween::Sequence fallSeq; // the running fall, so that it can be stopped
};

} // namespace presentation
