/*
 * Maps a haptic kind to a fixed pulse, hands it to the rumble function and logs the touch whether
 * or not anything rumbled.
 */
#include "platform/haptics/LocalHaptics.h"

#include <string>

#include "engine/Log.h"
#include "platform/haptics/GamepadRumble.h"

namespace platform {

LocalHaptics::LocalHaptics(Rumble rumble) : _rumble(std::move(rumble)) {
    if (!_rumble) {
        _gamepad = std::make_unique<GamepadRumble>();
        // The lambda borrows the pad that _gamepad owns, so it must not outlive this object.
        _rumble = [pad = _gamepad.get()](const Pulse& p) { return pad->rumble(p.low, p.high, p.ms); };
    }
}

// Defined here because unique_ptr needs the complete GamepadRumble type to delete it.
LocalHaptics::~LocalHaptics() = default;

LocalHaptics::Pulse LocalHaptics::pulseFor(HapticKind kind) {
    switch (kind) {
    case HapticKind::LightImpact:
        return {0x1800, 0x3000, 35};
    case HapticKind::MediumImpact:
        return {0x4000, 0x6000, 55};
    case HapticKind::HeavyImpact:
        return {0x9000, 0xb000, 80};
    case HapticKind::Success:
        return {0x3000, 0x9000, 120};
    case HapticKind::Warning:
        return {0x7000, 0x7000, 160};
    case HapticKind::Error:
        return {0xc000, 0x8000, 240};
    case HapticKind::SelectionChange:
        return {0x0000, 0x2800, 20};
    }
    return {};
}

void LocalHaptics::play(HapticKind kind) {
    // Rumbling comes first because it may open a controller, whose name the log line then uses.
    const bool rumbled = _rumble && _rumble(pulseFor(kind));
    std::string line = "haptics: " + std::string(hapticName(kind));
    if (rumbled)
        line += _gamepad && !_gamepad->controllerName().empty()
                    ? " (rumble on " + _gamepad->controllerName() + ")"
                    : " (rumble)";
    engine::Log::debug(line);
}

} // namespace platform
