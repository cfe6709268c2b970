// Cost of building the game scene's models at a scene load: the 36 cones with their templates, the 36
// target templates, a target clone (its tubes built when it wakes), the decorations, the customers, the
// shop upgrades and the effects. "Cold" runs empty the mesh bank first (the first load of a run); the
// others find their meshes made (every later load).
// Run: build/bench/bench_props
#include <filesystem>

#include <benchmark/benchmark.h>

#include "content/kit/MeshBank.h"
#include "content/props/ConeLineup.h"
#include "content/props/CustomerFigures.h"
#include "content/props/DecorationModels.h"
#include "content/props/SceneEffects.h"
#include "content/props/ServingLayout.h"
#include "content/props/ShopUpgrades.h"
#include "content/props/TargetIceCreams.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/GameConfig.h"
#include "platform/ShareDir.h"

using content::ServingLayout;

namespace {

const game::config::GameConfig& config() {
    static const auto cfg = game::config::GameConfig::load(platform::ShareDir::find() / "config");
    return cfg;
}

/// Times `build` on a fresh scene an iteration; with `cold`, the mesh bank is emptied first (not timed).
template <class Build>
void timeBuild(benchmark::State& state, bool cold, Build build) {
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            content::MeshBank::clear();
        auto scene = std::make_unique<engine::Scene>();
        state.ResumeTiming();
        build(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_Cones(benchmark::State& state) {
    timeBuild(state, state.range(0) != 0, [](engine::Scene& s) {
        benchmark::DoNotOptimize(content::ConeLineup::build(s, ServingLayout::coneSettings()));
    });
}

void BM_TargetTemplates(benchmark::State& state) {
    timeBuild(state, false, [](engine::Scene& s) {
        benchmark::DoNotOptimize(content::TargetIceCreams::build(s, config(), {}));
    });
}

// The target display's clone of one level's template: its tubes are built when it wakes.
void BM_TargetClone(benchmark::State& state) {
    engine::Scene scene;
    const engine::Node& t = content::TargetIceCreams::buildOne(scene, config(), int(state.range(0)) - 1, {});
    for (auto _ : state) {
        engine::Node& clone =
            scene.instantiate(t, ServingLayout::targetSpot, engine::Quat(1.f, 0.f, 0.f, 0.f));
        benchmark::DoNotOptimize(&clone);
        state.PauseTiming();
        scene.destroy(clone);
        scene.step(0.f);
        state.ResumeTiming();
    }
}

void BM_Decorations(benchmark::State& state) {
    timeBuild(state, state.range(0) != 0,
              [](engine::Scene& s) { benchmark::DoNotOptimize(content::DecorationModels::build(s, {})); });
}

void BM_Customers(benchmark::State& state) {
    timeBuild(state, state.range(0) != 0,
              [](engine::Scene& s) { benchmark::DoNotOptimize(content::CustomerFigures::build(s, {})); });
}

void BM_ShopUpgrades(benchmark::State& state) {
    timeBuild(state, state.range(0) != 0,
              [](engine::Scene& s) { benchmark::DoNotOptimize(content::ShopUpgrades::build(s)); });
}

void BM_Effects(benchmark::State& state) {
    timeBuild(state, false,
              [](engine::Scene& s) { benchmark::DoNotOptimize(content::SceneEffects::build(s)); });
}

// Everything above that a scene load builds, plus the clone of the target display.
void BM_AllModels(benchmark::State& state) {
    timeBuild(state, state.range(0) != 0, [](engine::Scene& s) {
        ServingLayout::build(s);
        const auto cones = content::ConeLineup::build(s, ServingLayout::coneSettings());
        const auto targets = content::TargetIceCreams::build(s, config(), {});
        content::DecorationModels::build(s, {});
        content::CustomerFigures::build(s, {});
        content::ShopUpgrades::build(s);
        content::SceneEffects::build(s);
        s.instantiate(*cones.coneTemplates[0], ServingLayout::targetSpot, engine::Quat(1.f, 0.f, 0.f, 0.f));
        s.instantiate(*targets.iceCreams[24], ServingLayout::targetSpot, engine::Quat(1.f, 0.f, 0.f, 0.f));
    });
}

} // namespace

BENCHMARK(BM_Cones)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetTemplates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetClone)->Arg(1)->Arg(25)->ArgName("level")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decorations)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Customers)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopUpgrades)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Effects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllModels)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
