// CPU cost of particle effects per frame: the simulation step and the instance data the renderer
// uploads, for 2000 live particles in one effect and spread over ten, and the cost of effects that are
// switched off. Run: build/bench/bench_particles
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "render/ParticleBatch.h"

using namespace engine;

namespace {

/// A confetti fountain that keeps `live` particles alive: `live` / 2 born per second, each living 2 s,
/// falling, slowing, spinning and changing colour and size over its life.
ParticleEmitter& fountain(Scene& scene, int live) {
    auto& fx = scene.createNode("fountain").addComponent<ParticleEmitter>();
    fx.looping = true;
    fx.duration = 5.f;
    fx.rate = float(live) / 2.f;
    fx.maxParticles = live;
    fx.lifetimeMin = fx.lifetimeMax = 2.f;
    fx.speedMin = 2.f;
    fx.speedMax = 5.f;
    fx.spread = 35.f;
    fx.radius = 0.2f;
    fx.drag = 0.5f;
    fx.spinMin = -360.f;
    fx.spinMax = 360.f;
    fx.startColors = {{1.f, 0.4f, 0.6f}, {0.4f, 0.8f, 1.f}, {1.f, 0.9f, 0.3f}};
    fx.colorOverLife = {{0.f, Color(1.f, 1.f, 1.f, 1.f)},
                        {0.7f, Color(1.f, 1.f, 1.f, 1.f)},
                        {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    fx.sizeOverLife = {{0.f, 0.5f}, {0.2f, 1.f}, {1.f, 0.6f}};
    return fx;
}

/// Runs the effects until they hold their steady number of particles.
void warm(Scene& scene) {
    for (int i = 0; i < 180; ++i)
        scene.step(1.f / 60.f);
}

} // namespace

// One frame: the scene step (the emitters' updates) and, for every emitter, the instance data.
static void framesOf(benchmark::State& state, Scene& scene, const std::vector<ParticleEmitter*>& emitters) {
    std::vector<render::ParticleInstance> instances;
    const glm::mat4 identity(1.f);
    int live = 0;
    for (auto _ : state) {
        scene.step(1.f / 60.f);
        live = 0;
        for (ParticleEmitter* e : emitters) {
            render::ParticleBatch::build(*e, identity, 1.f, 1.f, instances);
            live += e->particleCount();
            benchmark::DoNotOptimize(instances.data());
        }
    }
    state.counters["live"] = live;
}

static void BM_OneEffect(benchmark::State& state) {
    Scene scene;
    ParticleEmitter& fx = fountain(scene, int(state.range(0)));
    warm(scene);
    framesOf(state, scene, {&fx});
}
BENCHMARK(BM_OneEffect)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_TenEffects(benchmark::State& state) {
    Scene scene;
    std::vector<ParticleEmitter*> all;
    for (int i = 0; i < 10; ++i)
        all.push_back(&fountain(scene, int(state.range(0)) / 10));
    warm(scene);
    framesOf(state, scene, all);
}
BENCHMARK(BM_TenEffects)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A hundred effects that are switched off (the scene's effects between their moments) beside one
// plain behaviour: a frame costs what the empty frame costs.
static void BM_InactiveEffects(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < int(state.range(0)); ++i)
        fountain(scene, 2000).node().setActive(false);
    warm(scene);
    framesOf(state, scene, {});
}
BENCHMARK(BM_InactiveEffects)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
