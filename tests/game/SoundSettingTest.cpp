/*
 * Checks how the saved mute flag reaches the audio, how the toggle flips it, and what happens when
 * the store refuses to save. SoundSetting is handed only a store and finds the audio by itself, so
 * each test sets up its recorder before the first call. Results are then read from the recorder,
 * the store and the captured log.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/SoundSetting.h"
#include "game/config/SaveKeys.h"
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"
#include "support/RecordingAudio.h"

namespace {

using game::SoundSetting;
using game::config::SaveKeys;

TEST(SoundSetting, ReadsTheSavedMuteAndSoundIsOnWhenItIsMissingOrUnreadable) {
    // The write function prepares the store before the setting is applied. Its lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*write)(platform::SaveStore&);
        bool muted;
        int warnings;
    };
    const Case cases[] = {
        {"new install", [](platform::SaveStore&) {}, false, 0},
        {"muted", [](platform::SaveStore& s) { s.save(SaveKeys::mute, true); }, true, 0},
        {"unmuted", [](platform::SaveStore& s) { s.save(SaveKeys::mute, false); }, false, 0},
        {"a text under the key", [](platform::SaveStore& s) { s.save(SaveKeys::mute, "on"); }, false, 1},
    };
    // Recorder, store and log are new for each case, so neither a mute nor a warning carries over
    // to the next. The log capture opens after the write and therefore counts only what apply()
    // reports.
    for (const Case& c : cases) {
        testsupport::AudioRecorder recorder;
        auto store = platform::SqliteSaveStore::openInMemory();
        c.write(*store);
        engine::LogCapture log;
        SoundSetting::apply(*store);
        EXPECT_EQ(recorder.audio->muted(), c.muted) << c.what;
        EXPECT_EQ(log.count("sound stays on"), c.warnings) << c.what;
        if (c.warnings) {
            EXPECT_EQ(store->loadString(SaveKeys::mute), "on") << "the odd value is left as it is";
        }
    }
}

TEST(SoundSetting, TheSoundButtonFlipsSavesAndAppliesAtOnce) {
    testsupport::AudioRecorder recorder;
    auto store = platform::SqliteSaveStore::openInMemory();
    // The return value is the new state, true for muted. With nothing saved the sound is on, so
    // the first toggle mutes.
    EXPECT_TRUE(SoundSetting::toggle(*store));
    EXPECT_TRUE(recorder.audio->muted());
    EXPECT_TRUE(store->loadBool(SaveKeys::mute));
    EXPECT_FALSE(SoundSetting::toggle(*store));
    EXPECT_FALSE(recorder.audio->muted());
    EXPECT_FALSE(SoundSetting::muted(*store));
    // Exactly two calls: each toggle tells the audio once, and asking for the saved state does not
    // touch it.
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"mute on", "mute off"}));
}

TEST(SoundSetting, AStoreThatCannotSaveStillLetsThePlayerMute) {
    // A store that refuses every save, as a full disk would.
    struct FullStore final : platform::SaveStore {
        // Reads go to a real, empty store, so a missing key behaves as it normally does and only
        // the writes fail.
        std::unique_ptr<platform::SqliteSaveStore> inner = platform::SqliteSaveStore::openInMemory();
        bool exists(const std::string& k) const override { return inner->exists(k); }
        // Runs the body directly, so a refusal inside it passes straight out to the caller.
        void transaction(const std::function<void()>& body) override { body(); }
        // Refuses by throwing from the call itself; the completion callback is never used, and no
        // image save is ever pending.
        void saveImageAsync(const std::string& k, engine::RgbaImage, Alongside, ImageSaved) override {
            refuse(k);
        }
        void poll() override {}
        size_t pendingImageSaves() const override { return 0; }
        void flush() override {}
        void save(const std::string& k, const std::string&) override { refuse(k); }
        void save(const std::string& k, int) override { refuse(k); }
        void save(const std::string& k, double) override { refuse(k); }
        void save(const std::string& k, bool) override { refuse(k); }
        void saveIntList(const std::string& k, const std::vector<int>&) override { refuse(k); }
        void saveImage(const std::string& k, const engine::RgbaImage&) override { refuse(k); }
        std::string loadString(const std::string& k) const override { return inner->loadString(k); }
        int loadInt(const std::string& k) const override { return inner->loadInt(k); }
        double loadDouble(const std::string& k) const override { return inner->loadDouble(k); }
        bool loadBool(const std::string& k) const override { return inner->loadBool(k); }
        std::vector<int> loadIntList(const std::string& k) const override { return inner->loadIntList(k); }
        engine::RgbaImage loadImage(const std::string& k) const override { return inner->loadImage(k); }
        void deleteKey(const std::string& k) override { refuse(k); }
        std::vector<std::string> keys() const override { return inner->keys(); }
        std::optional<platform::SaveValueType> typeOf(const std::string& k) const override {
            return inner->typeOf(k);
        }
        // Throws the error type of the store interface. setMuted() has to catch it, or the
        // exception would end the test before its checks.
        [[noreturn]] static void refuse(const std::string& k) {
            throw platform::SaveStoreError(k, "cannot save " + k + ": database or disk is full");
        }
    };
    testsupport::AudioRecorder recorder;
    FullStore store;
    engine::LogCapture log;
    // The audio must be muted although nothing was saved: the failed save costs one log entry, not
    // the player's choice.
    SoundSetting::setMuted(store, true);
    EXPECT_TRUE(recorder.audio->muted());
    EXPECT_EQ(log.count("cannot keep the sound setting"), 1);
}

} // namespace
