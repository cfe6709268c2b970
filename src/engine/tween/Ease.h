#pragma once

namespace engine::tween {

/// Easing curves. The default of every tween that names none is OutQuad: quick at first and settling
/// softly, which suits the small UI and tap movements of the game.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };

/// The curve the library uses when a tween names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t in [0, 1] (OutBack overshoots above 1 before settling).
float evaluate(Ease ease, float t);

} // namespace engine::tween
