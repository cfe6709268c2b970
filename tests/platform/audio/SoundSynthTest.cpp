/*
 * Renders the sound effects and holds their measured length, level and brightness to a table of
 * limits, then checks that rendering repeats exactly and carries over to another sample rate.
 * Those checks are only as good as the measuring code, so it is tried in turn on tones whose
 * figures are known beforehand. The last test writes a clip to disk and reads it back byte by byte
 * at fixed offsets. The limits are constant and each test builds its own clips, so the tests can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/TempDir.h"
#include "platform/audio/SoundStats.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/WavFile.h"

namespace {

using engine::SoundId;
using platform::SoundClip;
using platform::SoundStats;
using platform::SoundSynth;

/// What each effect should measure: its length, its peak and loudness, and how low its spectrum sits
/// (the spectral centroid), so that a retuned recipe that turns shrill, loud or long is caught.
struct Expect {
    SoundId id;
    double minSeconds, maxSeconds;
    // A ceiling, not a target: the test allows anything from 0.3, the floor shared by all effects,
    // up to this.
    double peak;
    double minRmsDb, maxRmsDb;
    double maxCentroidHz;
};

// Only effects with a row here are measured against limits, so a new SoundId needs one. Loudness
// is in dB below full scale: -21 to -15 means an rms of about 0.09 to 0.18.
const Expect kExpect[] = {
    {SoundId::Pour, 2.0, 3.0, 0.6, -21, -15, 900},
    {SoundId::TapPress, 0.1, 0.3, 0.55, -22, -14, 500},
    {SoundId::TapRelease, 0.08, 0.25, 0.4, -25, -17, 700},
    {SoundId::StarLit, 0.5, 1.2, 0.6, -23, -16, 2000},
    {SoundId::Coins, 0.4, 1.0, 0.6, -21, -14, 2200},
    {SoundId::MysteryBox, 0.8, 1.6, 0.65, -23, -15, 1500},
    {SoundId::Purchase, 0.4, 1.0, 0.6, -21, -14, 1500},
    {SoundId::ButtonClick, 0.04, 0.15, 0.4, -26, -18, 1000},
    {SoundId::GemArrive, 0.08, 0.25, 0.4, -27, -19, 2200},
};

TEST(SoundSynth, EveryEffectIsSoftCleanAndStartsAndEndsInSilence) {
    for (const Expect& e : kExpect) {
        const SoundClip clip = SoundSynth::make(e.id, 48000);
        const SoundStats s = SoundStats::measure(clip);
        SCOPED_TRACE(testing::Message() << engine::soundName(e.id) << ": " << s.format());
        EXPECT_EQ(clip.loops, e.id == SoundId::Pour) << "the pour is the only loop";
        EXPECT_GE(s.seconds, e.minSeconds);
        EXPECT_LE(s.seconds, e.maxSeconds);
        // An rms of 0.1 gives -20 dB. A silent clip gives minus infinity and so fails the lower
        // limit.
        const double rmsDb = 20.0 * std::log10(s.rms);
        EXPECT_GE(rmsDb, e.minRmsDb);
        EXPECT_LE(rmsDb, e.maxRmsDb);
        EXPECT_LE(s.peak, e.peak + 1e-3) << "room left for the mix";
        EXPECT_GE(s.peak, 0.3);
        // The limit scales with the clip: at a peak of 0.6 the mean may be off zero by 0.00006.
        EXPECT_LT(std::abs(s.dc), 1e-4 * s.peak) << "no DC";
        EXPECT_LE(s.centroidHz, e.maxCentroidHz) << "too bright";
        EXPECT_LT(s.above5k, 0.01) << "hiss or whistle above 5 kHz";
        EXPECT_LT(s.largestStep, 0.4) << "a jump inside the sound";
        if (clip.loops) {
            // A loop has no start or end: its last sample runs on into its first like any other pair.
            EXPECT_LT(s.seamStep, 0.5 * s.largestStep) << "the loop has a seam";
        } else {
            EXPECT_LT(s.edgeStart, 0.002) << "starts away from silence: a click";
            EXPECT_LT(s.edgeEnd, 0.002) << "stops away from silence: a click";
            EXPECT_LT(s.head, 0.1) << "no fade in: the first quarter millisecond is already loud";
            EXPECT_LT(s.tail, 0.02) << "no fade out: the last 5 ms are still loud";
        }
    }
}

TEST(SoundSynth, TheSameAtEveryStartAndAlikeAtOtherRates) {
    for (SoundId id : engine::kAllSounds) {
        SCOPED_TRACE(engine::soundName(id));
        const SoundClip a = SoundSynth::make(id, 48000), b = SoundSynth::make(id, 48000);
        // Exact equality of floats, so noise in a recipe has to come out the same on every call.
        EXPECT_EQ(a.samples, b.samples);
        // A device at 44.1 kHz gets the same sound, not a retuned or cut one.
        const SoundClip c = SoundSynth::make(id, 44100);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_NEAR(c.seconds(), a.seconds(), 1e-3);
        const SoundStats sa = SoundStats::measure(a), sc = SoundStats::measure(c);
        // At another rate the samples fall on other points of the wave, so the figures agree only
        // within a share of their own size.
        EXPECT_NEAR(sc.peak, sa.peak, 0.05 * sa.peak);
        EXPECT_NEAR(sc.rms, sa.rms, 0.1 * sa.rms);
        EXPECT_NEAR(sc.centroidHz, sa.centroidHz, 0.1 * sa.centroidHz);
    }
}

TEST(SoundStats, FindsTheFaultsItIsThereFor) {
    // A sine cut off in the middle: loud ends and a seam; a DC offset; a shrill whistle.
    SoundClip tone;
    tone.sampleRate = 48000;
    // 4800 samples are 0.1 s, which holds 44 whole periods of 440 Hz, so the mean is zero and the
    // rms is exactly the peak over the root of two. The shift by 100 samples starts the tone 11/12
    // through a period, at 0.5 * sin(330°) = -0.25, half its peak.
    for (int i = 0; i < 4800; ++i)
        tone.samples.push_back(float(0.5 * std::sin(6.283185307179586 * 440.0 * (i + 100) / 48000.0)));
    const SoundStats t = SoundStats::measure(tone);
    EXPECT_GT(t.edgeStart, 0.4);
    EXPECT_GT(t.head, 0.4);
    EXPECT_NEAR(t.centroidHz, 440.0, 40.0);
    EXPECT_NEAR(t.peak, 0.5, 1e-3);
    EXPECT_NEAR(t.rms, 0.5 / std::sqrt(2.0), 0.01);

    SoundClip offset = tone;
    for (float& v : offset.samples)
        v += 0.1f;
    // The tone itself averages zero, so the mean left over is the 0.1 just added.
    EXPECT_NEAR(SoundStats::measure(offset).dc, 0.1, 0.01);

    SoundClip whistle;
    whistle.sampleRate = 48000;
    for (int i = 0; i < 4800; ++i)
        whistle.samples.push_back(float(0.5 * std::sin(6.283185307179586 * 9000.0 * i / 48000.0)));
    EXPECT_GT(SoundStats::measure(whistle).above5k, 0.95);
}

// The bytes are copied in the machine's own order, which matches the file's fields on a
// little-endian machine. Nothing checks the range: the caller makes sure that four bytes follow
// `at`.
uint32_t le32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t le16(const std::vector<char>& b, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

TEST(WavFile, WritesSixteenBitMonoThatPlayersRead) {
    testing_support::TempDir dir;
    SoundClip clip;
    clip.sampleRate = 44100;
    clip.samples = {0.f, 0.5f, -0.5f, 1.f, -1.f, 3.f, -3.f};
    const std::filesystem::path file = dir.path() / "clip.wav";
    platform::WavFile::write(file, clip);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header and two bytes per sample: 58 bytes for these seven. It has to be an ASSERT,
    // because the reads below index into the buffer unchecked.
    ASSERT_EQ(b.size(), 44u + 2 * clip.samples.size());
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), 1) << "mono";
    EXPECT_EQ(le32(b, 24), 44100u);
    EXPECT_EQ(le32(b, 28), 88200u);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(std::string(b.data() + 36, 4), "data");
    EXPECT_EQ(le32(b, 40), 2 * clip.samples.size());
    // Full scale is 32767 both ways, so -1 gives -32767 and not -32768. 0.5 gives 16383.5, which
    // rounds away from zero to 16384.
    const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};
    for (size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_EQ(int16_t(le16(b, 44 + 2 * i)), expected[i])
            << "sample " << i << " (beyond full scale: clamped)";

    try {
        platform::WavFile::write(dir.path() / "no such folder" / "x.wav", clip);
        // Reached only when write returns normally; an exception of another type passes the
        // handler and fails the test too.
        ADD_FAILURE() << "a file that cannot be written is reported";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no such folder/x.wav"), std::string::npos) << e.what();
    }
}

} // namespace
