/*
 * Drives a pour harness by pressing and releasing taps, steps a couple of frames, and compares the
 * calls the sound component made, logged as strings. The recorder member comes before the harness
 * and the sound, so it is constructed first and destroyed last.
 */
#include <gtest/gtest.h>

#include "cream/CreamDispenser.h"
#include "cream/PourSound.h"
#include "engine/Node.h"
#include "support/RecordingAudio.h"
#include "testsupport/PourHarness.h"

namespace {

using Calls = std::vector<std::string>;

struct PourSoundTest : testing::Test {
    testsupport::AudioRecorder recorder;
    cream::PourHarness pour{[] {
        cream::PourSetup s;
        s.skins = false;
        s.stackRadii = {1.0f, 0.9f};
        return s;
    }()};
    cream::PourSound& sound = [this]() -> cream::PourSound& {
        auto& s = pour.scene().createNode("pourSound").addComponent<cream::PourSound>();
        s.dispenser = pour.dispenser();
        return s;
    }();

    // Swapping the log into a fresh vector empties it, so each expectation sees just the calls
    // made since the previous one.
    Calls frames(int n = 2) {
        pour.step(n);
        Calls out;
        out.swap(recorder.calls());
        return out;
    }
};

TEST_F(PourSoundTest, FlowsWhileAnyTapPoursFullerForASwirlAndStopsWithThePour) {
    ASSERT_NE(sound.flow(), nullptr) << "it brings its own loop";
    EXPECT_EQ(frames(), Calls{});
    pour.press(0);
    EXPECT_EQ(frames(), Calls{"start pour 1 0.8 1"});
    pour.press(1);
    EXPECT_EQ(frames(), Calls{"set 1 1 0.94"}) << "two taps together: the swirl";
    pour.release(0);
    EXPECT_EQ(frames(), Calls{"set 1 0.8 1"}) << "one tap still pours";
    pour.release(1);
    EXPECT_EQ(frames(), Calls{"stop 1"});

    // The machine ends the pour when the stack is complete, with the tap still held.
    pour.press(2);
    frames();
    // The cap of 2000 steps keeps a pour that never completes from hanging the test; the assertion
    // after the loop reports that case.
    for (int i = 0; i < 2000 && !pour.report().completed; ++i)
        pour.step();
    ASSERT_TRUE(pour.report().completed);
    frames();
    EXPECT_EQ(recorder.audio->liveLoops(), 0u) << "the flow ends with the pour, not with the finger";
}

} // namespace
