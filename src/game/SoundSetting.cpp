/*
 * Bridges one saved bool and the audio service: toggle reads the stored value through muted and
 * hands its opposite to setMuted, while apply pushes the stored value to the service without
 * saving anything.
 */
#include "game/SoundSetting.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Services.h"
#include "game/config/SaveKeys.h"
#include "platform/SaveStore.h"

namespace game {

using config::SaveKeys;

bool SoundSetting::muted(const platform::SaveStore& store) {
    const auto type = store.typeOf(SaveKeys::mute);
    if (!type)
        return false;
    // The type is settled first, so loadBool is reached only for a value known to be a bool.
    if (*type != platform::SaveValueType::Bool) {
        engine::Log::warning(std::string("save store: \"") + SaveKeys::mute + "\" holds a " +
                             std::string(platform::saveValueTypeName(*type)) +
                             ", not a bool; sound stays on");
        return false;
    }
    return store.loadBool(SaveKeys::mute);
}

void SoundSetting::setMuted(platform::SaveStore& store, bool muted) {
    // The player hears the choice even when the store cannot keep it this time.
    engine::Services::audio().setMuted(muted);
    try {
        store.save(SaveKeys::mute, muted);
    } catch (const std::exception& e) {
        // A failed save ends here as a log entry, so toggle still returns its result.
        engine::Log::error(std::string("save store: cannot keep the sound setting: ") + e.what());
    }
}

void SoundSetting::apply(const platform::SaveStore& store) {
    engine::Services::audio().setMuted(muted(store));
}

bool SoundSetting::toggle(platform::SaveStore& store) {
    // The store, not the audio service, says what the present state is.
    const bool now = !muted(store);
    setMuted(store, now);
    return now;
}

} // namespace game
