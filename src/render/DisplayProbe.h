#pragma once

#include <string>

namespace render {

/// Whether a window would show anywhere, asked before the program does anything else. Without a display
/// server SDL quietly falls back to a driver that shows nothing (its offscreen driver), and a game
/// started from a shell with no display would run invisibly until killed. The probe starts SDL's video
/// the way a window would and looks at the driver SDL picks; a driver that shows nothing counts only
/// when the user asked for it by name (SDL_VIDEODRIVER=offscreen or dummy, as the tests and CI do).
class DisplayProbe {
public:
    /// What a window would do.
    enum class Outcome {
        Shows,          ///< a display driver (x11, wayland, kmsdrm, ...) started
        AskedInvisible, ///< SDL_VIDEODRIVER names only drivers that show nothing: the user's choice
        NoDisplay,      ///< SDL could start no driver, or only one that shows nothing
    };
    /// The outcome and the driver it was seen with.
    struct Result {
        Outcome outcome = Outcome::NoDisplay;
        std::string driver; ///< the driver SDL picked (empty when none started)
    };

    /// Starts and stops SDL's video subsystem to see which driver it picks.
    static Result probe();
    /// Whether a video driver of SDL's shows nothing on any screen.
    static bool invisible(const std::string& driver);
    /// The message for Outcome::NoDisplay.
    static constexpr const char* noDisplayMessage =
        "no display found; run with --headless to play without one";
};

} // namespace render
