#pragma once

#include <memory>
#include <string_view>

namespace platform {

/// The touches a phone's haptics engine can play.
enum class HapticKind { LightImpact, MediumImpact, HeavyImpact, Success, Warning, Error, SelectionChange };

/// The words a log line uses for a kind ("light impact", "success notification").
std::string_view hapticName(HapticKind kind);

/// The haptics of the device (what a phone's haptics plugin offers): impacts, notifications and the
/// selection tick. One implementation is current for the whole program: the local one (LocalHaptics)
/// unless another was installed (tests install recording ones). Game code plays haptics through the
/// haptics switch (iOSHapticController), which honours the player's setting.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// Plays one touch now; returns at once.
    virtual void play(HapticKind kind) = 0;

    /// The current implementation (made on first use when none was installed).
    static Haptics& current();
    /// Makes `haptics` the current implementation (null: back to the local one).
    static void install(std::shared_ptr<Haptics> haptics);
};

} // namespace platform
