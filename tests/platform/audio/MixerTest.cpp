#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/AudioLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/audio/Mixer.h"

namespace {

using engine::SoundId;
using platform::Mixer;
using platform::SoundClip;

constexpr int kRate = 48000;

/// Renders `seconds` of the mixer in device-sized blocks; returns the left channel and checks that the
/// right one is the same.
std::vector<float> render(Mixer& m, double seconds, int block = 512) {
    std::vector<float> out;
    std::vector<float> stereo(size_t(block) * 2);
    const size_t frames = size_t(seconds * kRate);
    while (out.size() < frames) {
        const int n = int(std::min<size_t>(size_t(block), frames - out.size()));
        m.render(stereo.data(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(stereo[size_t(2 * i)], stereo[size_t(2 * i + 1)]);
            out.push_back(stereo[size_t(2 * i)]);
        }
    }
    return out;
}

float peak(const std::vector<float>& x, size_t from = 0) {
    float p = 0.f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::abs(x[i]));
    return p;
}

float largestStep(const std::vector<float>& x) {
    float s = 0.f;
    for (size_t i = 1; i < x.size(); ++i)
        s = std::max(s, std::abs(x[i] - x[i - 1]));
    return s;
}

/// The longest run of equal neighbouring samples louder than half scale: a clipped wave sits flat at its
/// ceiling for many samples; a limited one keeps curving.
int longestFlatTop(const std::vector<float>& x) {
    int longest = 0, run = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        run = (std::abs(x[i]) > 0.5f && x[i] == x[i - 1]) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

/// A full-scale sine as every sound: the worst case for summing, since copies add in phase.
std::array<SoundClip, engine::kSoundCount> sines(double hz, double seconds, bool loops = false) {
    std::array<SoundClip, engine::kSoundCount> clips;
    for (auto& c : clips) {
        c.sampleRate = kRate;
        c.loops = loops;
        c.samples.resize(size_t(seconds * kRate));
        for (size_t i = 0; i < c.samples.size(); ++i)
            c.samples[i] = float(std::sin(6.283185307179586 * hz * double(i) / kRate));
    }
    return clips;
}

TEST(Mixer, EverySoundAtOnceStaysInsideFullScaleWithoutFlatTops) {
    Mixer m(kRate);
    // Every effect several times over at full volume, and the pour: a naive sum of the voices would go
    // far past full scale.
    double naive = 0.0;
    for (int copy = 0; copy < 3; ++copy)
        for (SoundId id : engine::kAllSounds) {
            if (id == SoundId::Pour)
                continue;
            m.play(id, 1.f, 1.f);
            naive += *std::max_element(m.clip(id).samples.begin(), m.clip(id).samples.end());
        }
    m.startLoop(SoundId::Pour, 1.f, 1.f);
    ASSERT_EQ(m.activeVoices(), 3 * (engine::kSoundCount - 1) + 1);
    ASSERT_GT(naive * Mixer::kHeadroom, 4.0) << "the case must really overload the sum";

    const std::vector<float> out = render(m, 1.5);
    EXPECT_LT(peak(out), 1.f);
    EXPECT_GT(peak(out), 0.6f) << "limited, not squashed to a whisper";
    EXPECT_LT(longestFlatTop(out), 3);
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(Mixer, LoudSumsAreTurnedDownNotClippedSoTheirShapeStays) {
    struct Case {
        int voices;
        float volume;
    };
    for (const Case c : {Case{2, 1.f}, Case{9, 1.f}, Case{27, 1.f}, Case{27, 0.3f}}) {
        Mixer m(kRate, sines(220.0, 1.0));
        for (int k = 0; k < c.voices; ++k)
            m.play(engine::kAllSounds[size_t(k % engine::kSoundCount)], c.volume, 1.f);
        ASSERT_EQ(m.activeVoices(), c.voices);
        const std::vector<float> out = render(m, 0.5);
        SCOPED_TRACE(testing::Message() << c.voices << " voices at " << c.volume);
        EXPECT_LT(peak(out), 1.f);
        EXPECT_GE(peak(out), Mixer::kHeadroom * 0.99f) << "a loud sum comes out loud";
        EXPECT_LT(longestFlatTop(out), 3);
        // After the limiter has settled the output is still a sine: it correlates with the clean one.
        const size_t from = size_t(0.15 * kRate);
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = from; i < out.size(); ++i) {
            // The limiter's look-ahead delays the output by a millisecond and a half.
            const double ref = std::sin(6.283185307179586 * 220.0 * (double(i) - 72.0) / kRate);
            xy += out[i] * ref;
            xx += out[i] * out[i];
            yy += ref * ref;
        }
        EXPECT_GT(xy / std::sqrt(xx * yy), 0.999) << "distorted: the voices were clipped, not limited";
    }
}

TEST(Mixer, OneVoiceAtFullVolumePassesUntouched) {
    Mixer m(kRate, sines(220.0, 0.5));
    m.play(SoundId::Coins, 1.f, 1.f);
    const std::vector<float> out = render(m, 0.4);
    // Full scale times the headroom stays under the limiter's threshold.
    EXPECT_NEAR(peak(out), Mixer::kHeadroom, 0.002f);
}

TEST(Mixer, LoopsFadeInAndOutAndHoldTheirPlaceWhilePaused) {
    Mixer m(kRate, sines(220.0, 0.25, true));
    const engine::LoopHandle h = m.startLoop(SoundId::Pour, 1.f, 1.f);
    ASSERT_TRUE(h);
    EXPECT_TRUE(m.loopSounding(h));
    const std::vector<float> start = render(m, 0.6);
    // Fade in: quiet at first, full after the fade.
    EXPECT_LT(peak(std::vector<float>(start.begin(), start.begin() + 480)), 0.1f);
    EXPECT_NEAR(peak(start, size_t(0.3 * kRate)), Mixer::kHeadroom, 0.01f);
    // It runs on across the end of its sound (0.25 s) without a jump.
    EXPECT_LT(largestStep(start), 0.03f);

    m.setLoopPaused(h, true);
    EXPECT_FALSE(m.loopSounding(h));
    const std::vector<float> fading = render(m, 0.1);
    EXPECT_LT(largestStep(fading), 0.03f) << "a pause fades, it does not cut";
    const double held = *m.loopPosition(h);
    EXPECT_LT(peak(render(m, 0.5)), 1e-6f);
    EXPECT_EQ(*m.loopPosition(h), held) << "a paused loop keeps its place";
    m.setLoopPaused(h, false);
    render(m, 0.01);
    EXPECT_NEAR(*m.loopPosition(h), std::fmod(held + 480.0, 0.25 * kRate), 1.0) << "and goes on from there";

    m.stopLoop(h);
    EXPECT_FALSE(m.loopSounding(h));
    const std::vector<float> end = render(m, 0.3);
    EXPECT_LT(largestStep(end), 0.03f);
    EXPECT_LT(peak(end, size_t(0.25 * kRate)), 1e-6f);
    EXPECT_EQ(m.activeVoices(), 0) << "a stopped loop frees its voice once faded";
    // The old handle is gone for good, also after its voice is used again.
    const engine::LoopHandle next = m.startLoop(SoundId::Pour, 1.f, 1.f);
    EXPECT_NE(next, h);
    m.stopLoop(h);
    m.setLoopPaused(h, true);
    EXPECT_TRUE(m.loopSounding(next));
}

TEST(Mixer, MuteMasterVolumeAndOutputPauseRampWithoutClicks) {
    Mixer m(kRate, sines(220.0, 2.0, true));
    m.startLoop(SoundId::Pour, 1.f, 1.f);
    render(m, 0.2);
    struct Step {
        const char* what;
        void (*apply)(Mixer&);
        float level; ///< peak expected once the ramp is over
    };
    const Step steps[] = {
        {"mute", [](Mixer& x) { x.setMuted(true); }, 0.f},
        {"unmute", [](Mixer& x) { x.setMuted(false); }, Mixer::kHeadroom},
        {"half volume", [](Mixer& x) { x.setMasterVolume(0.5f); }, 0.5f * Mixer::kHeadroom},
        {"volume 0", [](Mixer& x) { x.setMasterVolume(0.f); }, 0.f},
        {"volume 1", [](Mixer& x) { x.setMasterVolume(1.f); }, Mixer::kHeadroom},
        {"output paused", [](Mixer& x) { x.setPaused(true); }, 0.f},
        {"output running", [](Mixer& x) { x.setPaused(false); }, Mixer::kHeadroom},
    };
    for (const Step& s : steps) {
        s.apply(m);
        const std::vector<float> ramp = render(m, 0.2);
        EXPECT_LT(largestStep(ramp), 0.03f) << s.what << " clicks";
        EXPECT_NEAR(peak(ramp, size_t(0.1 * kRate)), s.level, 0.01f) << s.what;
    }
    EXPECT_FALSE(m.muted());
}

TEST(Mixer, KeepsToItsVoicesAndBadValuesStaySafe) {
    Mixer m(kRate, sines(220.0, 1.0));
    // Copies of one sound beyond a few make room by fading out the oldest.
    for (int k = 0; k < 10; ++k)
        m.play(SoundId::Coins, 1.f, 1.f);
    render(m, 0.02);
    EXPECT_EQ(m.activeVoices(), Mixer::kSameSound);
    // Beyond the voices there are, new one-shots and loops are dropped.
    for (int k = 0; k < 40; ++k)
        m.play(engine::kAllSounds[size_t(k % engine::kSoundCount)], 1.f, 1.f);
    EXPECT_EQ(m.activeVoices(), Mixer::kVoices);
    EXPECT_FALSE(m.startLoop(SoundId::Pour, 1.f, 1.f));

    Mixer bad(kRate, sines(220.0, 0.2));
    bad.play(SoundId::Coins, std::nanf(""), std::nanf(""));
    bad.play(SoundId::Coins, 50.f, 1000.f);
    bad.play(SoundId::Coins, -1.f, -3.f);
    for (float v : render(bad, 0.9))
        ASSERT_TRUE(std::isfinite(v) && std::abs(v) < 1.f);
    // Pitches are held to 0.25..4: the slowest of the three (0.2 s at a quarter) is done after 0.8 s.
    EXPECT_EQ(bad.activeVoices(), 0);
}

TEST(Mixer, UnderAFullScreenAdTheGameIsSilentAndThePourWaitsInPlace) {
    auto mixer = std::make_shared<Mixer>(kRate);
    engine::Services::setAudio(mixer);
    engine::Services::setMasterVolume(1.f);
    engine::Scene scene;
    auto& flow = scene.createNode("flow").addComponent<engine::AudioLoop>();
    flow.playing = true;
    scene.step(1.f / 60.f);
    ASSERT_TRUE(flow.voice());
    EXPECT_GT(peak(render(*mixer, 0.3)), 0.05f) << "the pour is heard";

    // The ad coordinator's "hide": time scale 0 and master volume 0.
    scene.time().setTimeScale(0.f);
    engine::Services::setMasterVolume(0.f);
    scene.step(1.f / 60.f);
    render(*mixer, 0.1);
    const double held = *mixer->loopPosition(flow.voice());
    EXPECT_EQ(peak(render(*mixer, 1.0)), 0.f) << "silence under the ad";
    EXPECT_FALSE(mixer->loopSounding(flow.voice()));
    EXPECT_EQ(*mixer->loopPosition(flow.voice()), held) << "the pour waits where it was";
    // Silence does not hang on the volume alone: with the volume back but time still stopped the pour
    // stays paused.
    engine::Services::setMasterVolume(1.f);
    render(*mixer, 0.1);
    EXPECT_LT(peak(render(*mixer, 0.5)), 1e-6f);

    // "show": time runs again and the pour goes on from where it waited.
    scene.time().setTimeScale(1.f);
    scene.step(1.f / 60.f);
    EXPECT_TRUE(mixer->loopSounding(flow.voice()));
    EXPECT_GT(peak(render(*mixer, 0.3)), 0.05f);
    EXPECT_NEAR(*mixer->loopPosition(flow.voice()), held + 0.3 * kRate, 2.0);

    engine::Services::setAudio(nullptr);
}

} // namespace
