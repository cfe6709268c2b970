#pragma once

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace content {

/// What the banner strip is made of.
struct AdBannerHandles {
    engine::Node* root = nullptr;            ///< its canvas; hidden until shown
    engine::ui::Image* background = nullptr; ///< the strip, in the banner's background colour
    engine::ui::Button* button = nullptr;    ///< a tap on the strip (a click of the banner)
};

/// Builds the banner of the local ad stand-in: a strip across the bottom of the screen, centred, with
/// an "Ad" mark, a small creative and an open button. Its canvas sits above the game's panels and below
/// the full-screen card, and survives scene loads.
class AdBannerPanel {
public:
    static constexpr int sortOrder = 900;
    /// The name of the banner's canvas node, by which the game's screens find it to make room for it.
    static constexpr const char* rootName = "adBanner";
    /// Height of the strip in reference units (a phone banner is 50 points of 320).
    static constexpr float height = 168.f;
    static AdBannerHandles build(engine::Scene& scene);
};

} // namespace content
