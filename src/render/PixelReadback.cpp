/*
 * Copies the bound framebuffer into a small set of pixel buffers and hands the bytes over later.
 * request() takes a slot without a fence, queues the copy and sets a fence behind it; collect()
 * takes the busy slot with the lowest order number, clears its fence and gives the pixels to the
 * sink. A set fence is what marks a slot as busy. The GL context must be current for these calls
 * and for the destructor.
 */
#include "render/PixelReadback.h"

#include <algorithm>
#include <cstring>

namespace render {

// A count of 0 or less still gives one slot.
PixelReadback::PixelReadback(int buffers) : _slots(size_t(std::max(1, buffers))) {}

PixelReadback::~PixelReadback() {
    for (Slot& s : _slots) {
        if (s.fence)
            glDeleteSync(s.fence);
        if (s.pbo)
            glDeleteBuffers(1, &s.pbo);
    }
}

bool PixelReadback::request(glm::ivec2 size, int64_t tag) {
    auto free = std::find_if(_slots.begin(), _slots.end(), [](const Slot& s) { return !s.fence; });
    if (free == _slots.end() || size.x <= 0 || size.y <= 0)
        return false;
    Slot& s = *free;
    const size_t bytes = size_t(size.x) * size_t(size.y) * 4;
    if (!s.pbo)
        glGenBuffers(1, &s.pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, s.pbo);
    // The storage is made anew only when the byte count changes: 640 x 360 needs 921,600 bytes.
    if (s.capacity != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_READ);
        s.capacity = bytes;
    }
    GLint readFbo = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    if (readFbo == 0)
        glReadBuffer(GL_BACK); // the window's picture before it is shown
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the last argument is an offset into that buffer, so null means its
    // start.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    s.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    s.size = size;
    s.tag = tag;
    s.order = ++_order;
    return true;
}

void PixelReadback::collect(const Sink& sink, bool wait) {
    for (;;) {
        Slot* oldest = nullptr;
        for (Slot& s : _slots)
            if (s.fence && (!oldest || s.order < oldest->order))
                oldest = &s;
        if (!oldest)
            return;
        // The flush bit sends the fence to the GPU; without it, polling with a zero timeout might
        // never see it pass.
        const GLenum state =
            glClientWaitSync(oldest->fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? GLuint64(2'000'000'000) : 0);
        if (state == GL_TIMEOUT_EXPIRED && !wait)
            return; // copies finish in order: the later ones are not ready either
        glDeleteSync(oldest->fence);
        // Clearing the fence frees the slot even when the wait failed or ran out its two seconds;
        // that copy is dropped and the sink gets no call for its tag.
        oldest->fence = nullptr;
        if (state == GL_WAIT_FAILED || state == GL_TIMEOUT_EXPIRED)
            continue;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, oldest->pbo);
        const size_t bytes = size_t(oldest->size.x) * size_t(oldest->size.y) * 4;
        const void* data = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT);
        if (data) {
            std::vector<uint8_t> rgba(bytes);
            std::memcpy(rgba.data(), data, bytes);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            sink(std::move(rgba), oldest->size, oldest->tag);
        } else {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        }
    }
}

int PixelReadback::inFlight() const {
    return int(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.fence != nullptr; }));
}

} // namespace render
