#pragma once

#include "engine/Color.h"

namespace content {

/// The colours of the game's screens: the warm pastels of the shop (cream, strawberry pink, peach,
/// butter yellow), a mint for going on, a lilac for the rewarded choices and a cocoa ink for text on
/// light cards. Every panel takes its colours from here, so the screens agree.
struct Palette {
    // Cards and their borders.
    static constexpr engine::Color cream{1.f, 0.97f, 0.93f};     ///< card faces
    static constexpr engine::Color creamDeep{0.99f, 0.9f, 0.8f}; ///< wells and slots inside cards
    static constexpr engine::Color pink{0.96f, 0.42f, 0.52f};    ///< the shop's strawberry accent
    static constexpr engine::Color pinkDeep{0.78f, 0.27f, 0.39f};
    static constexpr engine::Color peach{1.f, 0.66f, 0.5f};
    static constexpr engine::Color butter{1.f, 0.8f, 0.32f}; ///< progress fills, gold
    static constexpr engine::Color butterDeep{0.87f, 0.55f, 0.12f};

    // Buttons.
    static constexpr engine::Color mint{0.36f, 0.8f, 0.5f};    ///< go on, collect, play
    static constexpr engine::Color sky{0.38f, 0.68f, 0.96f};   ///< menu tools
    static constexpr engine::Color lilac{0.66f, 0.46f, 0.94f}; ///< rewarded choices (an ad)
    static constexpr engine::Color coral{1.f, 0.52f, 0.42f};   ///< restart, shop
    static constexpr engine::Color disabled{0.72f, 0.7f, 0.7f};

    // Text.
    static constexpr engine::Color ink{0.42f, 0.23f, 0.16f};          ///< on cream
    static constexpr engine::Color inkSoft{0.6f, 0.42f, 0.34f};       ///< secondary lines on cream
    static constexpr engine::Color outline{0.3f, 0.13f, 0.08f, 0.6f}; ///< round white labels

    // Depth.
    static constexpr engine::Color shadow{0.32f, 0.12f, 0.06f, 0.32f};
    static constexpr engine::Color dim{0.22f, 0.09f, 0.06f, 0.55f}; ///< behind modal cards
};

} // namespace content
