#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace render {

/// Reads the bound framebuffer back without waiting for the GPU: each request copies the picture into
/// one of a few pixel buffer objects with a fence (OpenGL ES 3.0 has both), and collect() hands over the
/// copies whose fence has passed, oldest first. When every buffer is still in use a request is refused,
/// so a slow GPU costs frames of the recording, never a stall of the game.
class PixelReadback {
public:
    /// A finished copy: RGBA rows from the bottom, as GL reads them.
    using Sink = std::function<void(std::vector<uint8_t>&& rgba, glm::ivec2 size, int64_t tag)>;

    explicit PixelReadback(int buffers = 3);
    ~PixelReadback();
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    /// Starts a copy of the bound read framebuffer of the given size; false when no buffer is free.
    bool request(glm::ivec2 size, int64_t tag);
    /// Hands every finished copy to the sink; with `wait`, waits for all that are in flight.
    void collect(const Sink& sink, bool wait = false);
    /// Copies still in flight.
    int inFlight() const;

private:
    struct Slot {
        GLuint pbo = 0;
        GLsync fence = nullptr;
        size_t capacity = 0;
        glm::ivec2 size{0};
        int64_t tag = 0;
        uint64_t order = 0;
    };
    std::vector<Slot> _slots;
    uint64_t _order = 0;
};

} // namespace render
