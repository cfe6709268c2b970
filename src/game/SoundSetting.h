#pragma once

namespace platform {
class SaveStore;
}

namespace game {

/// The player's sound setting, kept in the save store under "mute" (a bool, true for silence; absent
/// means sound on, so a new install and a store from before sound both start with sound) and applied to
/// the engine's audio service.
class SoundSetting {
public:
    /// Whether the saved setting silences the sound. A value of another type under the key counts as sound
    /// on and is logged; it is left in the store as it is.
    static bool muted(const platform::SaveStore& store);
    /// Applies the setting at once and saves it (a store that cannot save it logs why; the sound still
    /// follows the choice for this run).
    static void setMuted(platform::SaveStore& store, bool muted);
    /// Applies the saved setting to the engine's audio service (at start, and when a new service is
    /// installed).
    static void apply(const platform::SaveStore& store);
    /// Flips the setting, saves and applies it (the sound button); returns whether sound is now muted.
    static bool toggle(platform::SaveStore& store);
};

} // namespace game
