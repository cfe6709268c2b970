// Tube mesh rebuild of one cream strand: a 3000-point conical spiral, 0.05 apart, with 3, 16 and 360
// sides, and in outline mode with profiles of 8 points (a regular octagon) and of the game's fluted
// cross-section (24 points) against circles with as many points per ring (8 and 24 sides). Reports the
// time of one Generate and the heap allocations per rebuild after warm-up.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "content/kit/CreamProfile.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/Scene.h"
#include "testsupport/TubeBench.h"

namespace {
std::atomic<long long> g_allocations{0};
} // namespace

// Counts every heap allocation of the program. The replaced operators pair malloc with free, which
// the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

/// Times Generate of a skin on the benchmark spiral after warm-up, with its allocation count and sizes.
void timeGenerate(benchmark::State& state, cream::CreamSkin& skin, engine::MeshFilter& holder) {
    skin.particles = cream::TubeBench::conicalSpiral(3000, 0.05f);
    // Warm-up: the first builds size the working storage and the mesh.
    for (int i = 0; i < 3; ++i)
        holder.mesh = skin.Generate();

    const long long before = g_allocations.load();
    for (auto _ : state) {
        holder.mesh = skin.Generate();
        benchmark::DoNotOptimize(holder.mesh.get());
        benchmark::ClobberMemory();
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_rebuild"] = double(allocations) / double(state.iterations());
    state.counters["skeleton"] = double(skin.CleanStrand(skin.particles).size());
    state.counters["vertices"] = double(holder.mesh->vertices().size());
    state.counters["quads"] = double(holder.mesh->indices(0).size() / 4);
}

} // namespace

static void BM_TubeGenerate(benchmark::State& state) {
    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    auto& holder = node.addComponent<engine::MeshFilter>();
    auto& skin = node.addComponent<cream::CreamSkin>();
    skin.sides = static_cast<int>(state.range(0));
    timeGenerate(state, skin, holder);
}
BENCHMARK(BM_TubeGenerate)
    ->Arg(3)
    ->Arg(8)
    ->Arg(16)
    ->Arg(24)
    ->Arg(360)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

/// Outline mode: argument 8 is a regular octagon (9 points per ring, as 8 circle sides), 24 the game's
/// fluted cross-section (25 points per ring, as 24 sides).
static void BM_TubeGenerateOutline(benchmark::State& state) {
    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    auto& holder = node.addComponent<engine::MeshFilter>();
    auto& skin = node.addComponent<cream::CreamSkin>();
    if (state.range(0) == 24) {
        content::CreamProfile::applyTo(skin);
    } else {
        std::vector<engine::Vec3> octagon;
        for (int k = 0; k < 8; ++k)
            octagon.emplace_back(std::cos(0.78539816f * float(k)), std::sin(0.78539816f * float(k)), 0.f);
        skin.RenderMode = cream::CreamSkinRenderMode::Mesh;
        skin.OutlineMesh = std::make_shared<engine::Mesh>();
        skin.OutlineMesh->setVertices(octagon);
    }
    timeGenerate(state, skin, holder);
}
BENCHMARK(BM_TubeGenerateOutline)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
