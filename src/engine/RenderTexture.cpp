/*
 * Keeps a draw target's size and version, and passes pixel reads to one reader function shared by
 * all render textures.
 */
#include "engine/RenderTexture.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
RenderTexture::Reader& reader() {
    static RenderTexture::Reader r;
    return r;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, bool depth) : _depth(depth) {
    setSize(std::max(width, 1), std::max(height, 1));
}

// The version and life token take their defaults, so the copy expires on its own.
RenderTexture::RenderTexture(const RenderTexture& other) : Texture(other), _depth(other._depth) {
    setSize(other.width(), other.height());
}

void RenderTexture::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compared after clamping, so resize(0, 0) on a 1x1 target leaves the version alone.
    if (width == this->width() && height == this->height())
        return;
    setSize(width, height);
    ++_sizeVersion;
}

RgbaImage RenderTexture::readPixels() const {
    if (!reader()) {
        Log::warning("render texture read-back needs a renderer; none is running, the picture is empty");
        return {};
    }
    return reader()(*this);
}

void RenderTexture::setReader(Reader r) {
    reader() = std::move(r);
}

} // namespace engine
