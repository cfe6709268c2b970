#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// A picture of 8-bit RGBA pixels, rows from the top; what cameras read back and what PNG files hold.
class RgbaImage {
public:
    RgbaImage() = default;
    /// A picture of the given size filled with transparent black.
    RgbaImage(int width, int height)
        : _width(width), _height(height), _pixels(size_t(width) * height * 4, 0) {}

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }

    /// The four bytes of pixel (x, y), y counted from the top row.
    uint8_t* pixel(int x, int y) { return _pixels.data() + (size_t(y) * _width + x) * 4; }
    const uint8_t* pixel(int x, int y) const { return _pixels.data() + (size_t(y) * _width + x) * 4; }

    std::vector<uint8_t>& bytes() { return _pixels; }
    const std::vector<uint8_t>& bytes() const { return _pixels; }

    /// Mirrors the rows (GL reads back bottom row first).
    void flipVertically();

    bool operator==(const RgbaImage&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace engine
