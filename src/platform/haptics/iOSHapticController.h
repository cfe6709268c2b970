#pragma once

#include "engine/Singleton.h"
#include "platform/haptics/Haptics.h"

namespace platform {

/// The haptics switch: one instance across scene loads (a later copy destroys its own node). Each
/// trigger reaches the device's haptics (Haptics::current) only while `toggle` is on; the game sets
/// `toggle` from the player's saved setting. With no switch in the scene, game code's triggers through
/// trigger() do nothing.
class iOSHapticController final : public engine::Singleton<iOSHapticController> {
public:
    bool toggle = true; ///< scene or game; off: every trigger does nothing

    void lightImpact() { play(HapticKind::LightImpact); }
    void mediumImpact() { play(HapticKind::MediumImpact); }
    void heavyImpact() { play(HapticKind::HeavyImpact); }
    void success() { play(HapticKind::Success); }
    void warning() { play(HapticKind::Warning); }
    void error() { play(HapticKind::Error); }
    void selectionChange() { play(HapticKind::SelectionChange); }
    /// Plays a touch when `toggle` is on.
    void play(HapticKind kind);

    /// Plays a touch through the live switch, when there is one and it is on.
    static void trigger(HapticKind kind);

    void awake() override { claimInstance(); }
};

} // namespace platform
