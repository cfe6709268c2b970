/*
 * Keeps a cache of scaled-down gallery pictures, filled by a pool of decoding threads. The main
 * thread states which entries it wants, then pumps once per frame: finished results are taken in,
 * a few more pictures are read from the store and queued, and surplus thumbnails are dropped. A
 * slot in the map marks an entry as in flight, ready or broken, so no entry is read twice while
 * its slot lasts. Only the job queue and the result list are shared with the threads, under one
 * mutex. A generation number tells results that were queued before a clear from current ones.
 */
#include "game/GalleryThumbnails.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include "engine/Log.h"
#include "game/config/SaveKeys.h"
#include "platform/PngCodec.h"
#include "platform/PngError.h"
#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"

namespace game {
namespace {

/// A small square tile: a flat colour with an optional cross of a second colour.
std::shared_ptr<engine::Texture> tile(uint8_t r, uint8_t g, uint8_t b, bool cross) {
    constexpr int n = 64;
    engine::RgbaImage image(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Both diagonals, five pixels wide along a row, kept to columns 13 to 50 so that the
            // cross has an even margin in the 64 pixel tile.
            const bool mark =
                cross && (std::abs(x - y) <= 2 || std::abs(x + y - (n - 1)) <= 2) && x > 12 && x < n - 13;
            p[0] = mark ? uint8_t(r * 3 / 5) : r;
            p[1] = mark ? uint8_t(g * 3 / 5) : g;
            p[2] = mark ? uint8_t(b * 3 / 5) : b;
            p[3] = 255;
        }
    }
    auto texture = std::make_shared<engine::Texture>(std::move(image));
    texture->smooth = true;
    return texture;
}

} // namespace

/// Decoding threads: they turn PNG bytes (or a decoded picture) into thumbnails, in the order given.
class GalleryThumbnails::Workers {
public:
    struct Job {
        uint64_t generation = 0;
        int entry = 0;
        std::vector<uint8_t> png;
        engine::RgbaImage picture; // used when there are no bytes
    };
    struct Result {
        uint64_t generation = 0;
        int entry = 0;
        engine::RgbaImage thumbnail; // empty: the picture could not be decoded
        std::string error;           // why, for the main thread's log (the log is not for workers)
    };

    Workers() {
        const unsigned cores = std::thread::hardware_concurrency();
        // Leaves a core to the main thread where it can: 8 cores give 4 workers, 3 give 2, and an
        // unknown count (0) gives 1.
        const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
        for (unsigned i = 0; i < count; ++i)
            _threads.emplace_back([this] { run(); });
    }
    ~Workers() {
        {
            // Set under the lock, so a worker between its check and its sleep cannot miss the
            // wake-up. Jobs still queued are dropped; a running one is finished before its thread
            // is joined.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        for (auto& t : _threads)
            t.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    size_t threads() const { return _threads.size(); }

    void push(Job job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _changed.notify_one();
    }
    std::vector<Result> take() {
        std::lock_guard lock(_mutex);
        std::vector<Result> out;
        out.swap(_results);
        return out;
    }
    bool busy() const {
        std::lock_guard lock(_mutex);
        // Results nobody has taken yet count as busy too.
        return !_jobs.empty() || _running > 0 || !_results.empty();
    }
    /// Blocks until every job pushed so far has its result.
    void finish() {
        std::unique_lock lock(_mutex);
        _finished.wait(lock, [this] { return _jobs.empty() && _running == 0; });
    }

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _changed.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_stopping)
                    return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
                // Counted under the same lock as the pop, so finish never sees an empty queue
                // while a job is in neither place.
                ++_running;
            }
            Result result{job.generation, job.entry, {}, {}};
            // Decoding runs outside the lock, so the workers do not hold each other up. An
            // exception that left the thread function would end the program, so it becomes the
            // result's error text.
            try {
                result.thumbnail = job.png.empty() ? scaleDown(job.picture, side)
                                                   : scaleDown(platform::PngCodec::decode(job.png), side);
            } catch (const std::exception& e) {
                result.error = e.what();
            }
            {
                std::lock_guard lock(_mutex);
                // With several workers, results may arrive in another order than their jobs; the
                // entry number in each one matches them up.
                _results.push_back(std::move(result));
                --_running;
            }
            _finished.notify_all();
        }
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::condition_variable _finished;
    std::deque<Job> _jobs;
    std::vector<Result> _results;
    int _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

GalleryThumbnails& GalleryThumbnails::shared() {
    static GalleryThumbnails cache;
    return cache;
}

GalleryThumbnails::GalleryThumbnails() : _workers(std::make_unique<Workers>()) {}

// Defined here because the unique_ptr needs the complete Workers type to destroy it.
GalleryThumbnails::~GalleryThumbnails() = default;

void GalleryThumbnails::useStore(const platform::SaveStore& store) {
    if (_store != &store) {
        clear();
        _store = &store;
    }
}

std::shared_ptr<engine::Texture> GalleryThumbnails::find(const platform::SaveStore& store, int entry) const {
    if (_store != &store)
        return nullptr;
    const auto it = _slots.find(entry);
    if (it == _slots.end())
        return nullptr;
    return it->second.broken ? brokenPicture() : it->second.texture;
}

void GalleryThumbnails::want(const platform::SaveStore& store, std::vector<int> entries) {
    useStore(store);
    // The list is ordered by urgency, so the cut drops the least urgent entries. The cap also lets
    // evict always get down to capacity without touching a wanted thumbnail.
    if (entries.size() > capacity)
        entries.resize(capacity);
    ++_stamp;
    for (int e : entries) {
        auto it = _slots.find(e);
        if (it != _slots.end())
            it->second.wantedAt = _stamp;
    }
    _wanted = std::move(entries);
}

void GalleryThumbnails::pump(const platform::SaveStore& store) {
    useStore(store);
    // Taken in first, which lowers _inFlight and makes room for new reads in this same frame.
    takeResults();

    const auto* sqlite = dynamic_cast<const platform::SqliteSaveStore*>(&store);
    const auto start = std::chrono::steady_clock::now();
    // Enough queued work to keep the threads busy between frames: 3 threads allow 8 pictures in
    // flight.
    const size_t maxInFlight = _workers->threads() * 2 + 2;
    int reads = 0;
    for (int entry : _wanted) {
        if (reads >= readsPerFrame || (_inFlight >= maxInFlight && !_lockstep))
            break;
        // The first read is exempt from the time budget, so even a slow store gets one picture
        // further per frame.
        if (reads > 0 && !_lockstep &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
                readBudgetMs)
            break;
        // A slot of any state is skipped, so a broken picture is not tried again until the cache
        // is cleared.
        if (_slots.count(entry))
            continue;
        ++reads;
        Slot& slot = _slots[entry];
        slot.wantedAt = _stamp;
        Workers::Job job;
        job.generation = _generation;
        job.entry = entry;
        const std::string key = config::SaveKeys::galleryImage(entry);
        try {
            // The store reads its own files; only the decoding, which takes most of the time, goes to the
            // workers. A store of another kind decodes here.
            if (sqlite)
                job.png = sqlite->loadPngBytes(key);
            else
                job.picture = store.loadImage(key);
        } catch (const platform::SaveStoreError& e) {
            engine::Log::warning("gallery: entry " + std::to_string(entry) + " has no readable picture (" +
                                 e.what() + "); its thumbnail shows a placeholder");
            slot.broken = true;
            continue;
        }
        ++_inFlight;
        _workers->push(std::move(job));
    }
    // The results are ready once finish returns, because a worker stores its result and lowers
    // _running under one lock.
    if (_lockstep && _inFlight > 0) {
        _workers->finish();
        takeResults();
    }
    evict();
}

bool GalleryThumbnails::setLockstep(bool on) {
    const bool was = _lockstep;
    _lockstep = on;
    return was;
}

void GalleryThumbnails::takeResults() {
    for (auto& result : _workers->take()) {
        // This check must come before the count below: clear has already set _inFlight to 0, and
        // lowering it for an old job would wrap the unsigned value around.
        if (result.generation != _generation)
            continue; // made for a store or a cache that was cleared since
        --_inFlight;
        auto it = _slots.find(result.entry);
        if (it == _slots.end())
            continue;
        ++_decoded;
        if (result.thumbnail.empty()) {
            engine::Log::warning("gallery: the picture of entry " + std::to_string(result.entry) +
                                 " cannot be decoded (" + result.error +
                                 "); its thumbnail shows a placeholder");
            it->second.broken = true;
        } else {
            auto texture = std::make_shared<engine::Texture>(std::move(result.thumbnail));
            texture->smooth = true;
            it->second.texture = std::move(texture);
        }
    }
}

void GalleryThumbnails::evict() {
    if (resident() <= capacity)
        return;
    const std::set<int> wanted(_wanted.begin(), _wanted.end());
    std::vector<std::pair<uint64_t, int>> candidates;
    // Slots in flight or broken hold no texture, so they are never candidates.
    for (const auto& [entry, slot] : _slots)
        if (slot.texture && !wanted.count(entry))
            candidates.emplace_back(slot.wantedAt, entry);
    // Oldest wish first, then the lower entry number. A texture that a caller still holds from
    // find outlives its slot.
    std::sort(candidates.begin(), candidates.end());
    size_t held = resident();
    for (const auto& [stamp, entry] : candidates) {
        if (held <= capacity)
            break;
        _slots.erase(entry);
        --held;
    }
}

bool GalleryThumbnails::idle() const {
    // After a clear _inFlight is 0 while old jobs may still run, so the workers are asked as well.
    return _inFlight == 0 && !_workers->busy();
}

void GalleryThumbnails::clear() {
    _slots.clear();
    _wanted.clear();
    _store = nullptr;
    _inFlight = 0;
    _decoded = 0;
    // Jobs already queued are not cancelled; the new generation makes takeResults discard them.
    ++_generation;
}

size_t GalleryThumbnails::resident() const {
    size_t n = 0;
    for (const auto& [entry, slot] : _slots)
        n += slot.texture ? 1 : 0;
    return n;
}

size_t GalleryThumbnails::residentBytes() const {
    size_t bytes = 0;
    for (const auto& [entry, slot] : _slots)
        if (slot.texture)
            bytes += slot.texture->image().bytes().size();
    return bytes;
}

engine::RgbaImage GalleryThumbnails::scaleDown(const engine::RgbaImage& picture, int maxSide) {
    const int w = picture.width();
    const int h = picture.height();
    if (picture.empty() || maxSide < 1 || (w <= maxSide && h <= maxSide))
        return picture;
    const int longest = std::max(w, h);
    // A 1080 x 1920 picture with maxSide 256 becomes 144 x 256. The lower bound of 1 keeps a very
    // thin picture from losing a side, and 64 bits keep the product from overflowing.
    const int tw = std::max(1, int(int64_t(w) * maxSide / longest));
    const int th = std::max(1, int(int64_t(h) * maxSide / longest));
    engine::RgbaImage out(tw, th);
    for (int ty = 0; ty < th; ++ty) {
        // Each box ends where the next begins, so no source row is skipped or counted twice: 1920
        // rows into 256 give rows 0 to 6, then 7 to 14.
        const int y0 = int(int64_t(ty) * h / th);
        const int y1 = std::max(y0 + 1, int(int64_t(ty + 1) * h / th));
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = int(int64_t(tx) * w / tw);
            const int x1 = std::max(x0 + 1, int(int64_t(tx + 1) * w / tw));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint8_t* p = picture.pixel(x0, y);
                for (int x = x0; x < x1; ++x, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            const uint32_t count = uint32_t((x1 - x0) * (y1 - y0));
            uint8_t* q = out.pixel(tx, ty);
            for (int c = 0; c < 4; ++c)
                q[c] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}

engine::RgbaImage GalleryThumbnails::fromPng(const std::vector<uint8_t>& png, int maxSide) {
    try {
        return scaleDown(platform::PngCodec::decode(png), maxSide);
    } catch (const platform::PngError&) {
        return {};
    }
}

const std::shared_ptr<engine::Texture>& GalleryThumbnails::brokenPicture() {
    // Made on the first call and shared by all broken thumbnails.
    static const std::shared_ptr<engine::Texture> texture = tile(206, 196, 190, true);
    return texture;
}

const std::shared_ptr<engine::Texture>& GalleryThumbnails::loadingPicture() {
    static const std::shared_ptr<engine::Texture> texture = tile(250, 238, 224, false);
    return texture;
}

} // namespace game
