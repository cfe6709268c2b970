#pragma once

#include <ostream>

#include "app/RunOptions.h"

namespace app {

/// `softserve sandbox` (and, until the full game exists, plain `softserve`): opens the window (or the
/// offscreen context), builds the pour sandbox and runs the frame loop: window events to input, the
/// scene stepped with real or fixed frame times under the software frame cap, paused while the window
/// is away, the picture drawn, the F3 overlay, screenshots, and with --autoplay the scripted pour and
/// its summary.
class SandboxApp {
public:
    /// Runs until the window closes, Esc, --frames, the screenshot (headless) or the end of the autoplay;
    /// returns the exit status: 0 when all went as asked, 1 when the display, the renderer, the
    /// screenshot or the pour failed, 2 for a level that is not configured or a bad configuration file.
    static int run(const RunOptions& options, std::ostream& out, std::ostream& err);

    /// Game time the autoplay waits after the stack is complete, so the last portions land.
    static constexpr double settleSeconds = 0.6;
    /// Game time after which an autoplay that has not completed its stack gives up.
    static constexpr double autoplayLimitSeconds = 120.0;
};

} // namespace app
