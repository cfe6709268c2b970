// Cost of stepping many tweens and trigger volumes, and the heap allocations a steady frame makes.
// Run: build/bench/bench_tween
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/BoxCollider.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/SphereCollider.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocation functions; GCC takes the malloc/free pair inside
// them for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

// Steps one frame to let everything start, then times one frame an iteration and counts its allocations.
static void timeFrames(benchmark::State& state, Scene& scene) {
    scene.step(1.f / 60.f);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        scene.step(1.f / 60.f);
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

// N endless looping tweens of mixed kinds (moves, scales, rotations, values) stepped frame by frame.
static void BM_StepTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    Node& owner = scene.createNode("owner");
    float sink = 0.f;
    for (int i = 0; i < n; ++i) {
        Node& node = scene.createNode("n");
        switch (i % 4) {
        case 0:
            tween::moveTo(node, Vec3(1, 2, 3), 1.f).loops(-1);
            break;
        case 1:
            tween::scaleTo(node, 2.f, 0.7f).loops(-1).ease(tween::Ease::OutBack);
            break;
        case 2:
            tween::rotateTo(node, Vec3(0, 170, 0), 0.9f).loops(-1);
            break;
        default:
            tween::value(owner, scene, 0.f, 1.f, 0.5f, [&sink](float v) { sink += v; }).loops(-1);
        }
    }
    timeFrames(state, scene);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepTweens)->Arg(1000)->Arg(5000);

// N falling trigger spheres over a floor of boxes; contacts begin and end as they bounce.
static void BM_StepTriggers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    for (int i = 0; i < 50; ++i) {
        Node& floor = scene.createNode("floor");
        floor.setPosition(Vec3(static_cast<float>(i) * 2.f, 0, 0));
        floor.addComponent<BoxCollider>().size = Vec3(2, 1, 2);
    }
    for (int i = 0; i < n; ++i) {
        Node& blob = scene.createNode("blob");
        blob.setPosition(Vec3(static_cast<float>(i % 100), 3.f + static_cast<float>(i / 100) * 0.5f, 0));
        auto& c = blob.addComponent<SphereCollider>();
        c.isTrigger = true;
        c.radius = 0.2f;
        tween::moveYTo(blob, 0.f, 0.5f + 0.001f * static_cast<float>(i % 7)).loops(-1);
    }
    timeFrames(state, scene);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepTriggers)->Arg(500)->Arg(2000);

BENCHMARK_MAIN();
