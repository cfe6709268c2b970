#pragma once

#include <ostream>

#include "app/RunOptions.h"

namespace app {

/// `softserve`: the game. Loads the configuration and the edition's texts, opens the save store of the
/// data folder (the one store of the run: the game, the coordinators and the sound setting all use it),
/// the window or the offscreen context, the outside SDKs' stand-ins, and runs the game scene, one load
/// per level, in the frame loop: the keys 1, 2, 3 hold the tap buttons, Esc closes an ad card, then the
/// gallery, and otherwise quits. With --autoplay it plays levels by itself and prints a line per level;
/// --record writes the run's input, --replay plays a recording back.
class GameApp {
public:
    /// Runs until the window closes, Esc, --frames, the picture, the end of the autoplay or the replay.
    /// Returns 0 when all went as asked; 1 when the save store, the display, the renderer, a picture, the
    /// autoplay or the recording failed; 2 for a bad configuration, share folder, settings file or
    /// recording (nothing played).
    static int run(const RunOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace app
