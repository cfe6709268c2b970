#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/RgbaImage.h"
#include "engine/Texture.h"

namespace platform {
class SaveStore;
}

namespace game {

/// The gallery's thumbnails, shared by every load of the game scene: a gallery entry never changes once
/// saved, so a thumbnail made once serves every later visit of the gallery. Pictures are loaded only for
/// the entries the list asks for (those near the rows on screen), nearest first: the main thread reads a
/// few pictures' bytes per frame from the store within a small time budget, worker threads decode them
/// and scale them down to at most `side` x `side`, and the next frames take the results in. At most
/// `capacity` thumbnails are kept (about 12 MiB); beyond that the ones no longer asked for go first.
/// A picture that is missing or cannot be decoded gets the broken-picture placeholder. Main thread only,
/// apart from the workers it runs. In lockstep (runs in fixed steps) what a frame shows does not hang on
/// the machine's speed: each pump reads its pictures without the time budget, waits for the workers
/// and takes their thumbnails in at once, so the same frame shows the same thumbnails on every run.
class GalleryThumbnails {
public:
    /// Largest width and height of a thumbnail, in pixels.
    static constexpr int side = 256;
    /// Most thumbnails kept at once: 48 x 256 x 256 x 4 bytes = 12 MiB.
    static constexpr size_t capacity = 48;
    /// Most pictures read from the store in one frame, and the time those reads may take.
    static constexpr int readsPerFrame = 6;
    static constexpr double readBudgetMs = 4.0;

    /// The cache of the running game.
    static GalleryThumbnails& shared();

    GalleryThumbnails();
    ~GalleryThumbnails();
    GalleryThumbnails(const GalleryThumbnails&) = delete;
    GalleryThumbnails& operator=(const GalleryThumbnails&) = delete;

    /// The thumbnail of an entry of `store`: its picture scaled down, the broken-picture placeholder, or
    /// null while it is still to be loaded.
    std::shared_ptr<engine::Texture> find(const platform::SaveStore& store, int entry) const;
    /// The entries to have thumbnails for, in the order to load them (at most `capacity` count); the
    /// thumbnails of other entries may be dropped from now on.
    void want(const platform::SaveStore& store, std::vector<int> entries);
    /// One frame's work: takes in what the workers finished and starts reading the next wanted pictures.
    void pump(const platform::SaveStore& store);
    /// True when nothing is being read or decoded.
    bool idle() const;
    /// Lockstep on or off (off at first); returns the setting it replaces.
    bool setLockstep(bool on);
    /// Drops every thumbnail (a different store, or tests).
    void clear();

    /// Thumbnails held (placeholders not counted) and the bytes of their pixels.
    size_t resident() const;
    size_t residentBytes() const;
    /// Pictures decoded since the cache was made or cleared.
    uint64_t decoded() const { return _decoded; }

    /// The picture scaled down by whole-pixel box averaging so that it fits `maxSide` x `maxSide`, its
    /// shape kept; a picture that already fits is returned as it is.
    static engine::RgbaImage scaleDown(const engine::RgbaImage& picture, int maxSide);
    /// A thumbnail made from PNG bytes: decoded and scaled down; empty when the bytes are no picture. Safe on
    /// any thread.
    static engine::RgbaImage fromPng(const std::vector<uint8_t>& png, int maxSide);
    /// What a thumbnail whose picture is missing or damaged shows.
    static const std::shared_ptr<engine::Texture>& brokenPicture();
    /// What a thumbnail shows while its picture loads.
    static const std::shared_ptr<engine::Texture>& loadingPicture();

private:
    struct Slot {
        std::shared_ptr<engine::Texture> texture; // null while in flight
        bool broken = false;
        uint64_t wantedAt = 0;
    };
    class Workers;

    void useStore(const platform::SaveStore& store);
    void takeResults();
    void evict();

    const platform::SaveStore* _store = nullptr;
    std::map<int, Slot> _slots;
    std::vector<int> _wanted;
    uint64_t _stamp = 0;
    uint64_t _generation = 0;
    uint64_t _decoded = 0;
    size_t _inFlight = 0;
    bool _lockstep = false;
    std::unique_ptr<Workers> _workers;
};

} // namespace game
