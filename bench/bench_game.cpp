// The game scene as the program runs it, headless on this machine's GL (llvmpipe here):
//  - BM_GameSceneLoad: one load of a level, from the scene factory to the end of the first frame (the
//    controller's start: the saved state, the level, the target display and its two 1024 x 1024 pictures,
//    the gallery list of the saved entries), with 0 or 60 gallery entries saved;
//  - BM_GameFrame: one frame of play mid-pour at 1080 x 1920: the scene step and the picture drawn, still
//    layer cached, as a window on a software renderer draws it (no multisampling), comparable with
//    bench_sandbox's 1080 x 1920 rows.
// Run: SDL_VIDEODRIVER=offscreen build/bench/bench_game --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GalleryStores.h"
#include "OffscreenGpu.h"
#include "content/scenes/game/GameScene.h"
#include "cream/CreamDispenser.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "game/config/GameConfig.h"
#include "game/config/SaveKeys.h"
#include "game/config/StringTable.h"
#include "game/gameManager.h"
#include "platform/CurrentSaveStore.h"
#include "platform/ShareDir.h"
#include "platform/SqliteSaveStore.h"
#include "services/ServiceHub.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::config::SaveKeys;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

const game::config::GameConfig& config() {
    static const game::config::GameConfig c =
        game::config::GameConfig::load(platform::ShareDir::find() / platform::ShareDir::configFolder);
    return c;
}
const game::config::StringTable& strings() {
    static const game::config::StringTable s = game::config::StringTable::load(
        platform::ShareDir::find() / platform::ShareDir::configFolder / game::config::StringTable::file);
    return s;
}

/// The game's store for one benchmark: a data folder with `entries` gallery entries, a returning player at
/// `level` past the first lessons; installed as the current store and for the coordinators.
struct GameStore {
    std::shared_ptr<platform::SaveStore> store;
    std::shared_ptr<platform::SaveStore> previous;
    GameStore(int entries, int level) {
        store = platform::SqliteSaveStore::openForGame(benchstores::storeWith(entries));
        store->save(SaveKeys::firstTime, std::string(SaveKeys::done));
        store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
        store->save(SaveKeys::cohort2, std::string(SaveKeys::cohort_3));
        store->save(SaveKeys::ratingGiven, true);
        store->save(SaveKeys::level, level);
        previous = platform::CurrentSaveStore::set(store);
        services::ServiceHub::Parts parts;
        parts.store = store.get();
        services::ServiceHub::install(parts);
    }
    ~GameStore() {
        services::ServiceHub::clear();
        platform::CurrentSaveStore::set(previous);
    }
};

content::GameSceneContext context() {
    content::GameSceneContext c;
    c.config = &config();
    c.strings = &strings();
    return c;
}

void BM_GameSceneLoad(benchmark::State& state) {
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    render::Renderer& renderer = *benchgpu::Gpu::get().renderer;
    const GameStore store(int(state.range(0)), 14);
    engine::Scene scene;
    scene.screen().setSize({1080.f, 1920.f});
    auto handles = std::make_shared<content::GameScene::Handles>();
    scene.setSceneFactory(content::GameScene::factory(context(), handles));
    scene.load();
    scene.step(1.f / 60.f);
    size_t listed = 0;
    for (auto _ : state) {
        scene.load();
        scene.step(1.f / 60.f);
        // The pictures are drawn by then; wait for the GPU so their cost counts here.
        benchmark::DoNotOptimize(renderer.readScreen());
        listed = size_t(handles->gm->gallery().count());
    }
    state.counters["gallery"] = double(listed);
}

void BM_GameFrame(benchmark::State& state) {
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    render::Renderer& renderer = *benchgpu::Gpu::get().renderer;
    renderer.setCachedLayers(1u << content::GameScene::stillLayer);
    renderer.setSamples(0);
    const GameStore store(0, int(state.range(0)));
    engine::Scene scene;
    scene.screen().setSize({1080.f, 1920.f});
    auto handles = std::make_shared<content::GameScene::Handles>();
    content::GameScene::run(scene, context(), handles);
    // The menu comes in; then the first tap pours for a while and two together after it: the level is
    // mid-pour, still pouring.
    for (int i = 0; i < 30; ++i)
        scene.step(1.f / 60.f);
    handles->tapButtons[0]->pointerDown(1);
    for (int i = 0; i < int(state.range(1)); ++i) {
        if (i == int(state.range(1)) / 2)
            handles->tapButtons[1]->pointerDown(2);
        scene.step(1.f / 60.f);
    }
    double renderMs = 0.0;
    scene.setRenderHook([&] {
        const auto t0 = Clock::now();
        renderer.renderFrame(scene);
        renderMs = msSince(t0);
    });
    scene.step(1.f / 60.f);
    renderer.present();
    double sim = 0.0, draw = 0.0, pouring = 0.0;
    for (auto _ : state) {
        pouring += handles->rig.dispenser->IsPouring() ? 1.0 : 0.0;
        const auto t0 = Clock::now();
        scene.step(1.f / 60.f);
        sim += msSince(t0) - renderMs;
        draw += renderMs;
        renderer.present();
    }
    const double n = double(state.iterations());
    state.counters["sim_ms"] = sim / n;
    state.counters["render_ms"] = draw / n;
    int particles = 0;
    for (const auto& s : handles->rig.dispenser->strands)
        particles += int(s.Particles.size());
    state.counters["particles"] = double(particles);
    state.counters["pouring"] = pouring / n; // the share of the frames measured that poured
    scene.setRenderHook({});
    renderer.setCachedLayers(0);
}

} // namespace

// Gallery entries saved.
BENCHMARK(BM_GameSceneLoad)
    ->ArgNames({"gallery"})
    ->Arg(0)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Level, frames poured before the measured ones (about 10 turns of a stack take 860 frames).
BENCHMARK(BM_GameFrame)
    ->ArgNames({"level", "poured"})
    ->Args({4, 120})
    ->Args({25, 400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
