#pragma once

namespace platform {

/// What the local share sheet does with a share: ask the player, or answer by itself.
enum class ShareOutcome { Ask, Post, Cancel, Fail };

/// How the local Chinese SDK behaves (settings).
struct CnStandInKnobs {
    bool fill = true;           ///< video loads fill
    bool verify = true;         ///< a watched reward video verifies its reward
    bool videoError = false;    ///< shown videos break off with a video error and no close
    bool shareAvailable = true; ///< the short-video app is there
    ShareOutcome shareOutcome = ShareOutcome::Ask;
    double loadDelaySeconds = 1.0; ///< real time a load takes
    double cardSeconds = 5.0;      ///< real time a video card stays up
};

} // namespace platform
