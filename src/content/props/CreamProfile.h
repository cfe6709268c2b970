#pragma once

namespace cream {
class CreamSkin;
}

namespace content {

/// The cross-section of the cream tubes the scene's models are drawn with (the target ice creams and
/// anything else that shows cream): the one place that decides it, so every model changes with it.
/// Today a round tube of `sides` points.
class CreamProfile {
public:
    /// Gives a skin the scene's cream cross-section for tubes `thickness` in radius.
    static void apply(cream::CreamSkin& skin, float thickness, int sides);
};

} // namespace content
