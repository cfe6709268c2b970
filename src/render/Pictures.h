#pragma once

#include <filesystem>
#include <memory>

#include "engine/RgbaImage.h"
#include "engine/Sprite.h"

namespace render {

/// Pictures as UI sprites and as PNG files: what screenshots and the gallery need.
class Pictures {
public:
    /// A sprite showing the whole picture, pivot at its lower-left corner.
    static std::shared_ptr<engine::Sprite> spriteFromImage(engine::RgbaImage image);
    /// Reads a PNG file into a sprite; throws platform::PngError naming the file when it cannot.
    static std::shared_ptr<engine::Sprite> loadSprite(const std::filesystem::path& path);
    /// Writes a picture as a PNG file; throws platform::PngError when it cannot.
    static void writePng(const std::filesystem::path& path, const engine::RgbaImage& image);
};

} // namespace render
