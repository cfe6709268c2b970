/*
 * Checks a looping sound component by the text of the calls it makes on the audio service. The
 * fixture ties a recorder to a scene with one loop on one node; a test changes fields, steps
 * frames and compares what was recorded since the last look. In a start line the voice id comes
 * first, then volume and pitch. The last test leaves the fixture aside and drives the service
 * registry directly with a small stub.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AudioLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "support/RecordingAudio.h"

namespace {

using Calls = std::vector<std::string>;

struct AudioLoopTest : testing::Test {
    // Declared before the scene, so it is destroyed after it and is still there while the scene is
    // torn down.
    testsupport::AudioRecorder recorder;
    engine::Scene scene;
    engine::Node& node = scene.createNode("flow");
    engine::AudioLoop& loop = node.addComponent<engine::AudioLoop>();

    /// The calls since the last look, after stepping some frames.
    Calls step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.step(1.f / 60.f);
        Calls out;
        // The swap leaves the recorder empty, so each expectation sees only new calls. With 0
        // frames it reports what happened without a frame being run.
        out.swap(recorder.calls());
        return out;
    }
};

TEST_F(AudioLoopTest, SoundsWhilePlayingFollowsItsFieldsAndStopsWhenToldOrGone) {
    EXPECT_EQ(step(3), Calls{}) << "nothing sounds before it is asked to";
    loop.playing = true;
    loop.volume = 0.8f;
    EXPECT_EQ(step(3), Calls{"start pour 1 0.8 1"}) << "one voice, started once";
    loop.volume = 1.f;
    loop.pitch = 0.94f;
    EXPECT_EQ(step(2), Calls{"set 1 1 0.94"}) << "changes are sent once";
    loop.playing = false;
    EXPECT_EQ(step(2), Calls{"stop 1"});
    EXPECT_FALSE(loop.voice());

    loop.playing = true;
    EXPECT_EQ(step(), Calls{"start pour 2 1 0.94"});
    node.setActive(false);
    // No frame is stepped here, so the stop must come from setActive itself.
    EXPECT_EQ(step(0), Calls{"stop 2"}) << "a hidden node does not go on sounding";
    node.setActive(true);
    EXPECT_EQ(step(), Calls{"start pour 3 1 0.94"});
    scene.destroy(node);
    EXPECT_EQ(step(), Calls{"stop 3"}) << "a destroyed node takes its voice with it";
    EXPECT_EQ(recorder.audio->liveLoops(), 0u);
}

TEST_F(AudioLoopTest, PausesInPlaceWhileGameTimeStandsStill) {
    loop.playing = true;
    step();
    scene.time().setTimeScale(0.f);
    EXPECT_EQ(step(5), Calls{"pause 1"}) << "time scale 0 holds the voice, it does not end it";
    EXPECT_TRUE(loop.frozen());
    scene.time().setTimeScale(1.f);
    EXPECT_EQ(step(), Calls{"resume 1"});

    // Asked for while time stands still, it waits for time to run before it starts at all.
    loop.playing = false;
    // The result is dropped on purpose: this drains the stop of voice 1, which would otherwise
    // show up in the next comparison.
    step();
    scene.time().setTimeScale(0.f);
    loop.playing = true;
    EXPECT_EQ(step(3), Calls{});
    scene.time().setTimeScale(0.5f);
    // Half speed is enough to start, and the pitch stays 1: it does not follow the time scale.
    EXPECT_EQ(step(), Calls{"start pour 2 1 1"});
}

TEST_F(AudioLoopTest, AClonePlaysAVoiceOfItsOwn) {
    loop.playing = true;
    step();
    engine::Node& copy = scene.instantiate(node);
    auto* cloned = copy.getComponent<engine::AudioLoop>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_FALSE(cloned->voice()) << "the clone must not share, or later stop, the original's voice";
    EXPECT_EQ(step(), Calls{"start pour 2 1 1"});
    scene.destroy(copy);
    EXPECT_EQ(step(), Calls{"stop 2"});
    EXPECT_EQ(loop.voice().id, 1u);
}

TEST(EngineServicesAudio, SilentUntilInstalledAndTheMasterVolumeReachesTheService) {
    engine::Services::setAudio(nullptr);
    engine::Audio& silent = engine::Services::audio();
    EXPECT_FALSE(silent.startLoop(engine::SoundId::Pour)) << "no voice without a device";
    silent.setMuted(true);
    EXPECT_TRUE(silent.muted());
    silent.setMuted(false);

    struct Volume final : engine::Audio {
        // Starts at a value the test never sets, so the 0 expected below proves a call arrived.
        float volume = -1.f;
        void play(engine::SoundId, float, float) override {}
        engine::LoopHandle startLoop(engine::SoundId, float, float) override { return {}; }
        void setLoop(engine::LoopHandle, float, float) override {}
        void setLoopPaused(engine::LoopHandle, bool) override {}
        void stopLoop(engine::LoopHandle) override {}
        bool loopSounding(engine::LoopHandle) const override { return false; }
        void setMuted(bool) override {}
        bool muted() const override { return false; }
        void setMasterVolume(float v) override { volume = v; }
        void setPaused(bool) override {}
    };
    // Set before the stub is installed, so the registry has to remember the volume and hand it
    // over in setAudio.
    engine::Services::setMasterVolume(0.f);
    auto audio = std::make_shared<Volume>();
    engine::Services::setAudio(audio);
    EXPECT_EQ(audio->volume, 0.f) << "a service installed under an ad starts silent";
    engine::Services::setMasterVolume(1.f);
    EXPECT_EQ(audio->volume, 1.f);
    engine::Services::setMasterVolume(std::nanf(""));
    EXPECT_EQ(audio->volume, 1.f) << "a NaN keeps the volume there is";
    // The registry outlives this test, so the stub is taken out again.
    engine::Services::setAudio(nullptr);
}

} // namespace
