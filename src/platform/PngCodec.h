#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/RgbaImage.h"

namespace platform {

/// Encodes and decodes 8-bit RGBA pictures as PNG; errors throw `PngError` with a message naming the cause.
class PngCodec {
public:
    /// Width and height of a PNG picture.
    struct Size {
        int width = 0;
        int height = 0;
    };

    /// The largest width or height that decode accepts (the game's pictures are 1024 x 1024, so a decoded
    /// picture stays at most 64 MB); larger headers are refused before anything is allocated for them.
    static constexpr int maxSide = 4096;

    /// PNG bytes of the picture (8-bit RGBA, rows from the top); an empty picture is refused.
    static std::vector<uint8_t> encode(const engine::RgbaImage& image);
    /// The picture held by the PNG bytes, converted to 8-bit RGBA (pictures without alpha become opaque).
    static engine::RgbaImage decode(const std::vector<uint8_t>& bytes);
    /// The size stated by the PNG header, without decoding the pixels.
    static Size peekSize(const std::vector<uint8_t>& bytes);

    /// Writes the picture as a PNG file, replacing any file of that name.
    static void writeFile(const std::filesystem::path& path, const engine::RgbaImage& image);
    /// Reads and decodes a PNG file.
    static engine::RgbaImage readFile(const std::filesystem::path& path);
    /// The bytes of a file (the PNG reader's first step; also used to validate files before storing them).
    static std::vector<uint8_t> readBytes(const std::filesystem::path& path);
};

} // namespace platform
