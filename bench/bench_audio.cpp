// Cost of making the sound effects at start and of mixing one device block with many voices.
// Run: build/bench/bench_audio
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/SoundId.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"

namespace {

// All nine effects at 48 kHz: what the game pays once when the audio starts.
void BM_SynthesiseEverySound(benchmark::State& state) {
    for (auto _ : state)
        for (engine::SoundId id : engine::kAllSounds)
            benchmark::DoNotOptimize(platform::SoundSynth::make(id, 48000));
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond);

// One 512-frame block (10.7 ms of sound at 48 kHz) with the pour loop and N - 1 one-shots; the
// one-shots are started again when they end, so every block mixes N voices.
void BM_MixBlock(benchmark::State& state) {
    const int voices = int(state.range(0));
    platform::Mixer mixer(48000);
    mixer.startLoop(engine::SoundId::Pour, 1.f, 1.f);
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        state.PauseTiming();
        while (mixer.activeVoices() < voices)
            mixer.play(engine::kAllSounds[size_t(1 + mixer.activeVoices() % (engine::kSoundCount - 1))], 0.5f,
                       1.f);
        state.ResumeTiming();
        mixer.render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
