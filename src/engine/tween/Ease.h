#pragma once

namespace engine::tween {

/// Easing curves: how the linear progress of a tween maps to the share of the way travelled.
/// The default of every tween that names none is OutQuad: quick at first and settling softly, which
/// suits the small UI and tap movements of the game.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };

/// The curve the library uses when a tween names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t. Inputs at or below 0 give exactly 0 and at or above 1
/// exactly 1, so a finished tween lands on its end value; OutBack overshoots above 1 before settling.
float evaluate(Ease ease, float t);

} // namespace engine::tween
