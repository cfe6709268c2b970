// The save store at gallery scale: opening a store that holds 0 or 999 gallery entries with their
// 1024 x 1024 pictures, and the longest time a picture save holds the calling (main) thread.
// Run: build/bench/bench_store   (the 999-picture store is made once per run, which takes a minute)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "game/config/SaveKeys.h"
#include "platform/PngCodec.h"
#include "platform/SqliteSaveStore.h"

#include "GalleryStores.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchstores::galleryLikePicture;
using benchstores::storeWith;
using game::config::SaveKeys;
using platform::SqliteSaveStore;

/// Opening (checking, bringing the backup up to date when it is behind) and closing a store of the
/// given size, as each start of the game and each `softserve store` command does.
void BM_OpenStore(benchmark::State& state) {
    const fs::path& dir = storeWith(int(state.range(0)));
    engine::Log::setEcho(false);
    for (auto _ : state) {
        auto store = SqliteSaveStore::open(dir);
        benchmark::DoNotOptimize(store->exists(SaveKeys::galleryRecord(0)));
    }
    engine::Log::setEcho(true);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    state.counters["folder_mb"] = double(bytes) / 1e6;
    state.counters["store_file_kb"] = double(fs::file_size(dir / "save.db")) / 1e3;
}
BENCHMARK(BM_OpenStore)
    ->Arg(0)
    ->Arg(999)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

/// Opening a store whose last session was killed after a write, so that the open checks the store and
/// brings its backup up to date (copy, flush, rename, and removal of pictures that nothing names).
void BM_OpenStoreAfterAKilledSession(benchmark::State& state) {
    const fs::path& dir = storeWith(int(state.range(0)));
    engine::Log::setEcho(false);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            SqliteSaveStore::open(dir).release()->save(SaveKeys::money, double(n));
            ::_exit(0); // without closing: the backup stays behind
        }
        ::waitpid(child, nullptr, 0);
        ++n;
        state.ResumeTiming();
        auto store = SqliteSaveStore::open(dir);
        benchmark::DoNotOptimize(store->exists(SaveKeys::galleryRecord(0)));
    }
    engine::Log::setEcho(true);
}
BENCHMARK(BM_OpenStoreAfterAKilledSession)->Arg(0)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(20);

/// Saving one 1024 x 1024 gallery picture with its entry the way the game does, while frames go on: the
/// longest single call on the calling thread (the start of the save, or one frame's poll) and the time
/// until the entry is committed. Frames are 16 ms apart.
void BM_PictureSaveFrameHold(benchmark::State& state) {
    const fs::path& dir = storeWith(0);
    engine::Log::setEcho(false);
    auto store = SqliteSaveStore::open(dir);
    const engine::RgbaImage picture = galleryLikePicture(2);
    double longestMs = 0, committedMs = 0;
    int n = 0;
    for (auto _ : state) {
        engine::RgbaImage shot = picture; // what the read-back hands over
        bool done = false;
        const auto start = Clock::now();
        const auto timed = [&](auto call) {
            const auto before = Clock::now();
            call();
            longestMs =
                std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        };
        const int entry = n++;
        timed([&] {
            store->saveImageAsync(
                SaveKeys::galleryImage(entry), std::move(shot),
                [entry](platform::SaveStore& s) {
                    s.save(SaveKeys::galleryTag(entry, SaveKeys::creamID), 1);
                    s.save(SaveKeys::galleryTag(entry, SaveKeys::decorationID), 2);
                    s.save(SaveKeys::galleryTag(entry, SaveKeys::coneID), 3);
                },
                [&](const std::optional<std::string>& error) {
                    if (error)
                        std::abort();
                    done = true;
                });
        });
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            timed([&] { store->poll(); });
        }
        committedMs =
            std::max(committedMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["longest_hold_ms"] = longestMs;
    state.counters["until_committed_ms"] = committedMs;
    engine::Log::setEcho(true);
}
BENCHMARK(BM_PictureSaveFrameHold)->Unit(benchmark::kMillisecond)->Iterations(10);

/// For comparison: the same save made entirely on the calling thread (the encoding is most of it).
void BM_PictureSaveOnTheCallingThread(benchmark::State& state) {
    const fs::path& dir = storeWith(0);
    engine::Log::setEcho(false);
    auto store = SqliteSaveStore::open(dir);
    const engine::RgbaImage picture = galleryLikePicture(3);
    for (auto _ : state)
        store->saveImage("comparison.png", picture);
    state.counters["png_kb"] = double(platform::PngCodec::encode(picture).size()) / 1e3;
    engine::Log::setEcho(true);
}
BENCHMARK(BM_PictureSaveOnTheCallingThread)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
