/*
 * Passes a touch to the current haptics only while a live switch is on.
 */
#include "platform/haptics/iOSHapticController.h"

namespace platform {

void iOSHapticController::play(HapticKind kind) {
    if (toggle)
        Haptics::current().play(kind);
}

void iOSHapticController::trigger(HapticKind kind) {
    if (auto* s = instance.get())
        s->play(kind);
}

} // namespace platform
