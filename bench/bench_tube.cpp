// Tube mesh rebuild of one cream strand: a 3000-point conical spiral, 0.05 apart, with 3, 16 and 360
// sides. Reports the time of one Generate and the heap allocations per rebuild after warm-up.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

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

static void BM_TubeGenerate(benchmark::State& state) {
    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    auto& holder = node.addComponent<engine::MeshFilter>();
    auto& skin = node.addComponent<cream::CreamSkin>();
    skin.sides = static_cast<int>(state.range(0));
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
BENCHMARK(BM_TubeGenerate)
    ->Arg(3)
    ->Arg(16)
    ->Arg(360)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
