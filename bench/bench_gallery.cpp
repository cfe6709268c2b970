// The gallery at full size (999 entries with 1024 x 1024 pictures on disk): listing the entries at scene
// start, making one thumbnail, the first screen of thumbnails after the gallery opens (the game's cache and
// worker threads, read a few pictures per 16.7 ms frame), and the longest time taking a photo holds the
// frame (rendering the gallery camera at 1024 x 1024 on the offscreen context, reading it back, handing
// it to the store, and the store's commits in the frames after).
// Run: SDL_VIDEODRIVER=offscreen build/bench/bench_gallery   (the 999-entry store is made once, a minute)
#include <algorithm>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GalleryList.h"
#include "game/GalleryPhotos.h"
#include "game/GalleryThumbnails.h"
#include "game/config/SavedValues.h"
#include "render/Renderer.h"
#include "render/Window.h"

#include "OffscreenGpu.h"

#include "GalleryStores.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchstores::SaveKeys;
using benchstores::storeWith;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

/// Scene start's share of the gallery: counting the entries and sizing the list for them (no picture is
/// read). The store is opened outside the timing, as the game opens it once per run.
void BM_GalleryListing(benchmark::State& state) {
    const int entries = int(state.range(0));
    auto store = platform::SqliteSaveStore::open(storeWith(entries));
    engine::Scene scene;
    engine::Node& content = scene.createNode("content");
    content.addComponent<engine::ui::RectTransform>();
    auto& grid = content.addComponent<engine::ui::GridLayout>();
    grid.columns = 3;
    grid.cellSize = {300.f, 300.f};
    grid.fitHeight = true;
    engine::Node& item = scene.createTemplate("item");
    scene.createNode("frame", &item);
    scene.createNode("picture", &item).addComponent<engine::ui::Image>();
    for (auto _ : state) {
        game::GalleryList list;
        const int count = game::config::SavedValues(*store).galleryCount();
        list.list(&content, &item, count);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_GalleryListing)->Arg(0)->Arg(999)->Unit(benchmark::kMillisecond);

/// One thumbnail from a gallery picture's PNG bytes: decoded and scaled to 256 x 256 (one worker's job).
void BM_ThumbnailFromPicture(benchmark::State& state) {
    const std::vector<uint8_t> png = platform::PngCodec::encode(benchstores::galleryLikePicture(4));
    for (auto _ : state)
        benchmark::DoNotOptimize(game::GalleryThumbnails::fromPng(png, game::GalleryThumbnails::side));
    state.counters["png_kb"] = double(png.size()) / 1e3;
    state.counters["thumbnail_kb"] = 256.0 * 256.0 * 4.0 / 1024.0;
}
BENCHMARK(BM_ThumbnailFromPicture)->Unit(benchmark::kMillisecond);

/// The gallery opens on a full store: the time until the first screen (rows 0 to 3 of three, plus the row
/// below) has its thumbnails, with the cache pumped once per 16.7 ms frame as the game does; and the
/// longest a pump held its frame. Each iteration starts with an empty cache.
void BM_GalleryFirstScreen(benchmark::State& state) {
    auto store = platform::SqliteSaveStore::open(storeWith(999));
    const int firstScreen = 15;
    std::vector<int> wanted;
    for (int e = 0; e < 21; ++e) // the rows in view, the margin row, one prefetch row
        wanted.push_back(e);
    double worstPump = 0.0, pumpTotal = 0.0;
    int pumps = 0;
    double resident = 0.0;
    for (auto _ : state) {
        game::GalleryThumbnails cache;
        const auto opened = Clock::now();
        auto frame = opened;
        for (;;) {
            const auto t = Clock::now();
            cache.want(*store, wanted);
            cache.pump(*store);
            worstPump = std::max(worstPump, msSince(t));
            pumpTotal += msSince(t);
            ++pumps;
            int ready = 0;
            for (int e = 0; e < firstScreen; ++e)
                ready += cache.find(*store, e) ? 1 : 0;
            if (ready == firstScreen)
                break;
            frame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frame);
        }
        state.SetIterationTime(msSince(opened) / 1000.0);
        resident = double(cache.residentBytes()) / (1024.0 * 1024.0);
    }
    state.counters["worst_pump_ms"] = worstPump;
    state.counters["mean_pump_ms"] = pumpTotal / std::max(pumps, 1);
    state.counters["resident_mib"] = resident;
    state.counters["cap_mib"] = double(game::GalleryThumbnails::capacity) * 256 * 256 * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_GalleryFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

/// The gallery camera's scene: a cone, a cream swirl of balls, a topping, a counter and a wall.
struct PhotoScene {
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    PhotoScene() {
        using content::MeshShapes;
        using content::SceneKit;
        engine::Node& light = scene.createNode("sun");
        light.addComponent<engine::Light>();
        light.setEulerAngles({50.f, 30.f, 0.f});
        SceneKit::meshNode(scene, "wall", nullptr, MeshShapes::box({8.f, 8.f, 0.2f}),
                           SceneKit::material("standard", engine::Color(0.95f, 0.85f, 0.8f)))
            .setPosition({0.f, 2.f, 3.f});
        SceneKit::meshNode(scene, "counter", nullptr, MeshShapes::box({6.f, 0.4f, 3.f}),
                           SceneKit::material("standard", engine::Color(0.6f, 0.4f, 0.3f)))
            .setPosition({0.f, -1.6f, 0.f});
        SceneKit::meshNode(scene, "cone", nullptr,
                           MeshShapes::lathe({{0.f, -1.4f, glm::vec4(1.f)},
                                              {0.55f, 0.f, glm::vec4(1.f)},
                                              {0.6f, 0.1f, glm::vec4(1.f)},
                                              {0.f, 0.1f, glm::vec4(1.f)}},
                                             32),
                           SceneKit::material("standard", engine::Color(0.85f, 0.6f, 0.3f)));
        for (int i = 0; i < 24; ++i) {
            const float a = float(i) * 0.9f;
            const float r = 0.5f * (1.f - float(i) / 30.f);
            SceneKit::meshNode(scene, "cream", nullptr, MeshShapes::sphere(0.22f),
                               SceneKit::material("standard", engine::Color(1.f, 0.9f, 0.8f)))
                .setPosition({r * std::cos(a), 0.2f + float(i) * 0.045f, r * std::sin(a)});
        }
        engine::Node& cam = scene.createNode("galleryCam");
        cam.setPosition({0.f, 0.8f, -4.f});
        camera = &cam.addComponent<engine::Camera>();
    }
};

using benchgpu::Gpu;

/// Taking a gallery photo as the decoration sequence does: the frame that renders and reads back the
/// picture and hands it to the store, then the frames whose polls commit it. The time is the photo
/// frame's hold; the counters give the render and read-back part and the longest poll after it.
void BM_PhotoFrameHold(benchmark::State& state) {
    Gpu::get();
    PhotoScene photo;
    engine::Log::setEcho(false);
    auto store = platform::SqliteSaveStore::open(storeWith(0));
    double renderMs = 0.0, readMs = 0.0, worstPoll = 0.0, worstFrame = 0.0;
    int photos = 0;
    for (auto _ : state) {
        const auto t = Clock::now();
        auto target = std::make_shared<engine::RenderTexture>(1024, 1024, true);
        photo.camera->targetTexture = target;
        photo.camera->render();
        photo.camera->targetTexture = nullptr;
        renderMs += msSince(t);
        const auto r = Clock::now();
        engine::RgbaImage picture = target->readPixels();
        readMs += msSince(r);
        game::GalleryPhotos::Entry entry;
        entry.decorationID = photos % 8;
        game::GalleryPhotos::save(*store, entry, std::move(picture));
        const double hold = msSince(t);
        worstFrame = std::max(worstFrame, hold);
        state.SetIterationTime(hold / 1000.0);
        while (store->pendingImageSaves() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto p = Clock::now();
            store->poll();
            worstPoll = std::max(worstPoll, msSince(p));
        }
        ++photos;
        if (photos % 50 == 0) {
            // Keep the gallery from filling up over long runs.
            for (int n = 0; n < 999; ++n)
                store->deleteKey(SaveKeys::galleryRecord(n));
        }
    }
    engine::Log::setEcho(true);
    state.counters["render_ms"] = renderMs / photos;
    state.counters["readback_ms"] = readMs / photos;
    state.counters["worst_poll_ms"] = worstPoll;
    state.counters["worst_frame_ms"] = worstFrame;
}
BENCHMARK(BM_PhotoFrameHold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

BENCHMARK_MAIN();
