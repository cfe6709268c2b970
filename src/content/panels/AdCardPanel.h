#pragma once

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

/// What the full-screen ad card is made of.
struct AdCardHandles {
    engine::Node* root = nullptr;          ///< the card's canvas, drawn above everything; hidden until shown
    engine::ui::Image* backdrop = nullptr; ///< full-screen, catches every pointer
    engine::ui::Image* hero = nullptr;     ///< the creative's picture area
    engine::ui::Image* heroGlow = nullptr; ///< a lighter band across it
    engine::ui::Image* icon = nullptr;     ///< the advertised game's icon
    engine::ui::Text* iconLetter = nullptr;
    engine::ui::Text* title = nullptr; ///< the advertised game's name
    engine::ui::Text* tagline = nullptr;
    engine::ui::Text* format = nullptr;     ///< "Interstitial", "Rewarded", ...
    engine::ui::Text* countdown = nullptr;  ///< seconds left
    engine::ui::Image* progress = nullptr;  ///< fills as the card runs
    engine::ui::Text* rewardText = nullptr; ///< rewarded cards only
    engine::ui::Button* cta = nullptr;      ///< "Install" button (a click of the ad)
    engine::ui::Image* ctaImage = nullptr;
    engine::ui::Button* close = nullptr; ///< the close button
    engine::ui::Button* body = nullptr;  ///< the hero area (a click of the ad)
};

/// Builds the full-screen ad card of the local ad stand-ins: a dark backdrop that takes every pointer,
/// the "Ad" badge and the format, a countdown pill and a close button, the creative with its icon,
/// name and tagline, an install button and, on rewarded cards, the reward line. Its canvas sorts above
/// every other canvas and survives scene loads. Modal input (nothing below it reacts) comes from the
/// backdrop catching pointers; keys are held back by the frame loop while a card is up.
class AdCardPanel {
public:
    /// Sort order of the card's canvas: above every panel of the game.
    static constexpr int sortOrder = 1000;
    static AdCardHandles build(engine::Scene& scene);
};

} // namespace content
