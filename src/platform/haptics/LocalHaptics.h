#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/haptics/Haptics.h"

namespace platform {

class GamepadRumble;

/// The desktop's haptics: every touch is written to the log (at debug level: SOFTSERVE_LOG=debug shows
/// them) and, when a game controller with rumble is connected, rumbles it briefly: stronger and longer
/// from the light impact to the heavy one, a double-weight buzz for notifications (the error the
/// longest), a tick for a selection change.
class LocalHaptics final : public Haptics {
public:
    /// A rumble: motor strengths (0 to 65535) and its length.
    struct Pulse {
        uint16_t low = 0;
        uint16_t high = 0;
        uint32_t ms = 0;
    };
    /// Plays a pulse; returns whether something rumbled.
    using Rumble = std::function<bool(const Pulse&)>;

    /// With no rumble given, a connected game controller's (GamepadRumble).
    explicit LocalHaptics(Rumble rumble = {});
    ~LocalHaptics() override;

    void play(HapticKind kind) override;

    /// The pulse a kind plays.
    static Pulse pulseFor(HapticKind kind);

private:
    Rumble _rumble;
    std::unique_ptr<GamepadRumble> _gamepad;
};

} // namespace platform
