// A whole pour at 60 frames per second: 60 s of cream, about 3000 particles in 20 strands, with the
// dispenser, the falling particles, the machine and the renderer's hand-over of every strand's points
// to its skin. In the main case (skins:0) the skins only receive their points (no mesh builds), so the
// frame cost is the simulation's own.
//
//   bench_pour --benchmark_counters_tabular=true
//
// Counters: frame_ms is the median cost of one frame over the whole pour; frame_ms_p99 its 99th
// percentile; late_frame_ms the median over the last second, with the most particles; handover_ms the
// renderer's hand-over alone at the end; resting_frame_ms a frame once every particle rests and nothing
// pours; peak_rss_mb the process's peak resident memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamRenderer.h"
#include "testsupport/PourHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr int kPourSeconds = 60;
constexpr int kStrands = 20;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0.0;
    const size_t k = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

cream::PourSetup pourSetup(bool skins) {
    cream::PourSetup s;
    s.skins = skins;
    // 60 s at 250 degrees per second make about 42 turns: a tall stack narrowing from 1.4 to 0.6.
    s.stackRadii.clear();
    const int radii = 48;
    for (int i = 0; i < radii; ++i)
        s.stackRadii.push_back(1.4f - 0.8f * float(i) / float(radii - 1));
    s.dt = 1.f / float(kFps);
    return s;
}

// A strand change every 3 s: a second tap joins, then the older one lets go, round the three taps.
cream::PourPlan pourPlan() {
    cream::PourPlan plan;
    const int every = kPourSeconds * kFps / kStrands;
    std::vector<int> held{0};
    plan.push_back({0, cream::PourEvent::Kind::Press, 0});
    for (int k = 1; k < kStrands; ++k) {
        if (k % 2 == 1) {
            const int next = (held.back() + 1) % 3;
            plan.push_back({k * every, cream::PourEvent::Kind::Press, next});
            held.push_back(next);
        } else {
            plan.push_back({k * every, cream::PourEvent::Kind::Release, held.front()});
            held.erase(held.begin());
        }
    }
    return plan;
}

void BM_WholePour(benchmark::State& state) {
    const cream::PourPlan plan = pourPlan();
    const int frames = kPourSeconds * kFps;
    std::vector<double> frameMs;
    std::vector<double> lateMs;
    std::vector<double> handoverMs;
    std::vector<double> restingMs;
    cream::PourReport report;
    for (auto _ : state) {
        cream::PourHarness h(pourSetup(state.range(0) != 0));
        for (int f = 0; f < frames; ++f) {
            for (const cream::PourEvent& e : plan)
                if (e.frame == f)
                    e.kind == cream::PourEvent::Kind::Press ? h.press(e.slot) : h.release(e.slot);
            const auto t0 = Clock::now();
            h.step();
            const double t = ms(Clock::now() - t0);
            frameMs.push_back(t);
            if (f >= frames - kFps)
                lateMs.push_back(t);
        }
        report = h.report();
        for (int i = 0; i < 100; ++i) {
            const auto t0 = Clock::now();
            h.renderer().update();
            handoverMs.push_back(ms(Clock::now() - t0));
        }
        // Stop pouring and let the stream land: what remains is resting cream.
        for (int k = 0; k < 3; ++k)
            h.release(k);
        h.step(kFps);
        for (int i = 0; i < 100; ++i) {
            const auto t0 = Clock::now();
            h.step();
            restingMs.push_back(ms(Clock::now() - t0));
        }
        benchmark::DoNotOptimize(h.report());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frame_ms"] = percentile(frameMs, 0.5);
    state.counters["frame_ms_p99"] = percentile(frameMs, 0.99);
    state.counters["late_frame_ms"] = percentile(lateMs, 0.5);
    state.counters["handover_ms"] = percentile(handoverMs, 0.5);
    state.counters["resting_frame_ms"] = percentile(restingMs, 0.5);
    state.counters["particles"] = double(report.particles);
    state.counters["strands"] = double(report.strands);
    state.counters["turns"] = double(report.turns);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// skins:0 measures the simulation and the hand-over; skins:1 adds the skins' own mesh rebuilds (each
// skin every tenth frame), for comparison.
BENCHMARK(BM_WholePour)->ArgName("skins")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
