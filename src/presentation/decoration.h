#pragma once

#include "engine/Behaviour.h"

namespace presentation {

/// Drops the pieces of a decoration onto the finished ice cream one after another. The component sits on
/// the decoration's root node; its children are the pieces, inactive in the template, each placed where it
/// should land. At start every piece is lifted 100 above its place; piece i (from 0) then waits
/// `delay` x i seconds, appears, falls to 2 below its place in `speed` seconds and springs back up to it
/// in `speed` / 5 seconds, both moves linear.
class decoration final : public engine::Behaviour {
public:
    /// Height above its place from which a piece falls.
    static constexpr float kDropHeight = 100.f;
    /// Depth below its place to which a piece overshoots before it springs back.
    static constexpr float kOvershoot = 2.f;

    float delay = 0.2f; ///< seconds between the drops of consecutive pieces
    /// scene; seconds a piece's fall takes. Every piece must have landed before the controller photographs
    /// the result, (pieces) x 0.24 + 0.5 s after the decoration appears: with the default `delay` any
    /// `speed` up to 0.58 s does.
    float speed = 0.4f;

    /// Once, when it starts: lifts every piece and starts its staggered drop.
    void start() override;
};

} // namespace presentation
