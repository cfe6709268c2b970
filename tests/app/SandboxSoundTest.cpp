/*
 * Presses and releases two taps by key and compares the exact audio calls each event causes, using
 * a recorder in place of real sound. The four events build on one another: one tap held, two held,
 * one again, none, so their order matters.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/InputMapper.h"
#include "content/scenes/sandbox/SandboxScene.h"
#include "support/RecordingAudio.h"

using render::Event;

namespace {

std::filesystem::path configDir() {
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

TEST(SandboxSound, HoldingATapPlaysItsPressThePourFlowAndItsRelease) {
    testsupport::AudioRecorder recorder;
    content::SandboxScene sandbox{
        game::config::GameConfig::load(configDir()),
        game::config::StringTable::load(configDir() / game::config::StringTable::file),
        content::SandboxScene::defaultLevel};
    app::InputMapper input{sandbox.scene()};
    for (size_t k = 0; k < 3; ++k)
        input.keyButtons[k] = sandbox.tapButtons()[k];
    // Posts one key event, runs three steps so that its sounds are issued, and returns the calls
    // made.
    auto key = [&](Event::Type type, Event::Key k) {
        Event e;
        e.type = type;
        e.key = k;
        sandbox.scene().postInput([&input, e] { input.handle(e); });
        for (int i = 0; i < 3; ++i)
            sandbox.scene().step(1.f / 60.f);
        std::vector<std::string> out;
        // Swapping with an empty vector also clears the recorder, so each expectation sees only
        // the calls of its own event.
        out.swap(recorder.calls());
        return out;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(key(Event::Type::KeyDown, Event::Key::Num1), (Calls{"play tapPress", "start pour 1 0.8 1"}));
    // The pour is already running, so a second tap adjusts it with a set call instead of starting
    // it again. Releasing the first tap brings back the single-tap values 0.8 and 1.
    EXPECT_EQ(key(Event::Type::KeyDown, Event::Key::Num2), (Calls{"play tapPress", "set 1 1 0.94"}));
    EXPECT_EQ(key(Event::Type::KeyUp, Event::Key::Num1), (Calls{"play tapRelease", "set 1 0.8 1"}));
    EXPECT_EQ(key(Event::Type::KeyUp, Event::Key::Num2), (Calls{"play tapRelease", "stop 1"}));
}

} // namespace
