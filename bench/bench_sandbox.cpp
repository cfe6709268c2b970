// One frame of the pour sandbox, headless, with about 3000 particles of cream on the cone: the scene
// step (simulation), the strands' tube rebuilds (mesh), the GPU uploads and the drawing, each reported as
// its own counter in milliseconds per frame. Run: build/bench/bench_sandbox
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/scenes/sandbox/SandboxScene.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/ShareDir.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// A tall stack of many turns, so the machine keeps pouring past 3000 portions.
std::vector<float> tallStack() {
    std::vector<float> r;
    for (int k = 0; k < 64; ++k)
        r.push_back(1.2f - 0.55f * float(k) / 63.f);
    return r;
}

/// The sandbox poured to `particles` portions with changing taps (one, then two together), still pouring.
void pourUpTo(content::SandboxScene& sandbox, int particles) {
    cream::PourHarness& pour = sandbox.pour();
    const float dt = 1.f / 60.f;
    int frame = 0;
    if (particles <= 0)
        return;
    pour.press(0);
    // The stack is tall enough for the target; a machine that completes early ends the pour anyway.
    while (pour.report().particles < particles && !pour.machine().iceCreamCompleted) {
        // Every 4 s another tap joins or leaves, so the cream is spread over a few dozen strands.
        if (frame % 240 == 239) {
            const int phase = (frame / 240) % 4;
            if (phase == 0)
                pour.press(1);
            else if (phase == 1)
                pour.release(0);
            else if (phase == 2)
                pour.press(2);
            else
                pour.release(1), pour.press(0), pour.release(2);
        }
        sandbox.scene().step(dt);
        ++frame;
    }
}

void BM_SandboxFrame(benchmark::State& state) {
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    const std::filesystem::path folder = platform::ShareDir::find() / platform::ShareDir::configFolder;
    static const game::config::GameConfig config = game::config::GameConfig::load(folder);
    static const game::config::StringTable strings =
        game::config::StringTable::load(folder / game::config::StringTable::file);
    content::SandboxScene sandbox(config, strings, content::SandboxScene::defaultLevel);
    const std::vector<float> radii = tallStack();
    sandbox.pour().machine().stackRadii = &radii;
    pourUpTo(sandbox, int(state.range(2)));

    render::WindowOptions wo;
    wo.width = int(state.range(0));
    wo.height = int(state.range(1));
    wo.headless = true;
    render::Window window(wo);
    render::Renderer renderer(window);
    if (state.range(3))
        renderer.setCachedLayers(1u << content::SandboxScene::stillLayer);
    renderer.setRenderScale(float(state.range(4)) / 100.f);
    renderer.setSamples(int(state.range(5)));
    engine::Scene& scene = sandbox.scene();
    double renderMs = 0.0;
    scene.setRenderHook([&] {
        const auto t0 = Clock::now();
        renderer.renderFrame(scene);
        renderMs = msSince(t0);
    });
    // One frame to upload everything, so the loop measures the steady state.
    scene.step(1.f / 60.f);
    renderer.present();

    double sim = 0.0, mesh = 0.0, upload = 0.0, draw = 0.0, wait = 0.0, ui = 0.0;
    const uint64_t cacheDraws = renderer.cachedLayerDraws();
    int64_t fewest = -1, most = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.step(1.f / 60.f);
        const double stepMs = msSince(t0);
        renderer.present();
        const render::FrameStats& f = renderer.lastFrame();
        mesh += sandbox.meshMs();
        sim += stepMs - renderMs - sandbox.meshMs();
        upload += f.uploadMs;
        draw += f.drawMs;
        wait += f.gpuWaitMs;
        fewest = fewest < 0 ? f.triangles : std::min(fewest, f.triangles);
        most = std::max(most, f.triangles);
        ui += f.uiMs;
    }
    const double n = double(state.iterations());
    state.counters["sim_ms"] = sim / n;
    state.counters["mesh_ms"] = mesh / n;
    state.counters["upload_ms"] = upload / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["gpu_wait_ms"] = wait / n;
    state.counters["ui_ms"] = ui / n;
    state.counters["draw_calls"] = double(renderer.lastFrame().drawCalls);
    state.counters["triangles"] = double(most);
    state.counters["fewest_tris"] = double(fewest);
    state.counters["cache_draws"] = double(renderer.cachedLayerDraws() - cacheDraws) / n;
    state.counters["particles"] = double(sandbox.pour().report().particles);
    state.counters["strands"] = double(sandbox.pour().report().strands);
    scene.setRenderHook({});
}

} // namespace

// Picture width, height, particles poured, still layer cached, 3D render scale in per cent, samples per
// pixel (0: no multisampling); the empty scene shows what the shop itself costs.
BENCHMARK(BM_SandboxFrame)
    ->ArgNames({"w", "h", "particles", "cached", "scale", "samples"})
    ->Args({540, 1170, 3000, 1, 100, 0})
    ->Args({1080, 1920, 3000, 1, 100, 0})
    ->Args({1080, 1920, 3000, 1, 100, 4})
    ->Args({1080, 2340, 3000, 1, 100, 4})
    ->Args({1080, 1920, 3000, 0, 100, 0})
    ->Args({1080, 1920, 3000, 1, 75, 0})
    ->Args({1080, 1920, 0, 1, 100, 0})
    ->Args({1080, 1920, 0, 1, 100, 4})
    ->Args({1080, 1920, 0, 0, 100, 0})
    ->Args({180, 390, 0, 1, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
