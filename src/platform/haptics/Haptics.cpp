/*
 * Holds the one current haptics object in a function-local static and gives the kinds their log
 * words. current() fills an empty slot with a LocalHaptics, so after install() with null the next
 * call makes a fresh one.
 */
#include "platform/haptics/Haptics.h"

#include "platform/haptics/LocalHaptics.h"

namespace platform {
namespace {

std::shared_ptr<Haptics>& installed() {
    static std::shared_ptr<Haptics> haptics;
    return haptics;
}

} // namespace

std::string_view hapticName(HapticKind kind) {
    switch (kind) {
    case HapticKind::LightImpact:
        return "light impact";
    case HapticKind::MediumImpact:
        return "medium impact";
    case HapticKind::HeavyImpact:
        return "heavy impact";
    case HapticKind::Success:
        return "success notification";
    case HapticKind::Warning:
        return "warning notification";
    case HapticKind::Error:
        return "error notification";
    case HapticKind::SelectionChange:
        return "selection change";
    }
    return "haptic";
}

Haptics& Haptics::current() {
    auto& h = installed();
    if (!h)
        h = std::make_shared<LocalHaptics>();
    // The reference does not keep the object alive: install() may release it.
    return *h;
}

void Haptics::install(std::shared_ptr<Haptics> haptics) {
    installed() = std::move(haptics);
}

} // namespace platform
