#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudioDevice.h"

namespace {

/// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            _old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (_old.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::string _old;
};

TEST(SdlAudioDevice, TheDummyDriverRunsTheMixerAndIsHeardByNobody) {
    const AudioDriver dummy("dummy");
    engine::LogCapture log;
    auto device = platform::SdlAudioDevice::open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->driver(), "dummy");
    EXPECT_GE(device->sampleRate(), 8000);
    EXPECT_EQ(log.count("sound: dummy output at"), 1) << "one line says what was opened";
    EXPECT_EQ(device->framesPulled(), 0u) << "paused until there is something to play";

    auto mixer = std::make_shared<platform::Mixer>(device->sampleRate());
    device->start(mixer);
    mixer->play(engine::SoundId::ButtonClick);
    // The device's thread pulls blocks at its own pace.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device->framesPulled() < uint64_t(2 * device->blockFrames()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(device->framesPulled(), uint64_t(2 * device->blockFrames()));
    device.reset(); // closes while the mixer is still in use by the callback: no crash, no hang
    EXPECT_EQ(mixer.use_count(), 1) << "the device let go of the mixer";
}

TEST(SdlAudioDevice, WithoutAnyOutputTheGameGoesOnSilentlyAfterOneLogLine) {
    struct Case {
        const char* driver;
        const char* device; ///< AUDIODEV: the output SDL's driver opens
    };
    // A driver that is not there at all, and a real driver whose device is missing (as on a machine
    // without a sound card).
    for (const Case c : {Case{"no-such-driver", nullptr}, Case{"alsa", "no-such-pcm"}}) {
        const AudioDriver driver(c.driver);
        if (c.device)
            setenv("AUDIODEV", c.device, 1);
        engine::LogCapture log;
        EXPECT_EQ(platform::SdlAudioDevice::open(), nullptr) << c.driver;
        unsetenv("AUDIODEV");
        ASSERT_EQ(log.lines().size(), 1u) << c.driver;
        EXPECT_NE(log.lines()[0].find("no audio output"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("silently"), std::string::npos) << log.lines()[0];
    }
    // And the audio system can be started again afterwards.
    const AudioDriver dummy("dummy");
    EXPECT_NE(platform::SdlAudioDevice::open(), nullptr);
}

} // namespace
