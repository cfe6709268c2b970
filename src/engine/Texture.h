#pragma once

#include <cstdint>
#include <memory>

#include "engine/RgbaImage.h"

namespace engine {

/// A picture the renderer can sample: RGBA pixels plus a version, bumped on every change, so that the
/// renderer uploads it again only when it changed. A render target's colour texture is also a Texture
/// (its pixels live on the GPU; `pixels` stays empty until read back).
class Texture {
public:
    Texture() = default;
    explicit Texture(RgbaImage image) : _image(std::move(image)) {}
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    virtual ~Texture() = default;

    int width() const { return _width ? _width : _image.width(); }
    int height() const { return _height ? _height : _image.height(); }
    const RgbaImage& image() const { return _image; }
    /// Replaces the pixels.
    void setImage(RgbaImage image) {
        _image = std::move(image);
        ++_version;
    }
    uint64_t version() const { return _version; }

    /// Sampling with linear filtering (true) or nearest (false).
    bool smooth = true;

protected:
    /// For textures whose pixels live elsewhere (render targets): the size without pixels.
    void setSize(int width, int height) {
        _width = width;
        _height = height;
    }

private:
    RgbaImage _image;
    int _width = 0;
    int _height = 0;
    uint64_t _version = 1;
};

} // namespace engine
