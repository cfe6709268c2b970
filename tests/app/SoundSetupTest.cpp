/*
 * Checks that a SoundSetup object puts the mixer in place of the audio service for its own
 * lifetime and applies the mute setting saved in the given folder. SDL's driver variable is set
 * before each construction that depends on it, and the inner scopes end the object's life before
 * the state afterwards is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/SoundSetup.h"
#include "engine/Services.h"
#include "game/config/SaveKeys.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempDir.h"
#include "platform/audio/Mixer.h"

namespace {

using game::config::SaveKeys;

TEST(SoundSetup, InstallsTheMixerWithTheSavedMuteAndTakesItAwayAtTheEnd) {
    // SDL's dummy driver opens without sound hardware, so the mixer can be installed on a machine
    // that has none.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::TempDir dir;
    platform::SqliteSaveStore::open(dir.path())->save(SaveKeys::mute, true);
    {
        const app::SoundSetup sound(dir.path());
        ASSERT_TRUE(sound.audible());
        EXPECT_NE(dynamic_cast<platform::Mixer*>(&engine::Services::audio()), nullptr);
        EXPECT_TRUE(engine::Services::audio().muted()) << "the player's saved setting";
    }
    EXPECT_EQ(dynamic_cast<platform::Mixer*>(&engine::Services::audio()), nullptr) << "silent again";

    // A folder without a store: sound on, and no store is made just to read a setting.
    testing_support::TempDir empty;
    {
        const app::SoundSetup sound(empty.path());
        EXPECT_FALSE(engine::Services::audio().muted());
    }
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(SoundSetup, NoAudioOutputLeavesTheSilentServiceInPlace) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing_support::TempDir dir;
    const app::SoundSetup sound(dir.path());
    EXPECT_FALSE(sound.audible());
    EXPECT_EQ(dynamic_cast<platform::Mixer*>(&engine::Services::audio()), nullptr);
    engine::Services::audio().play(engine::SoundId::Coins); // nothing to hear, nothing breaks
    // The environment belongs to the whole process, so the dummy driver is put back for tests that
    // run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
