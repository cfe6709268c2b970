#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/RgbaImage.h"

namespace testing_support {

/// The whole content of a file; empty when it cannot be read.
inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Replaces a file's content with the bytes.
inline void writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

/// A picture of random bytes, the same for the same seed.
inline engine::RgbaImage noise(int width, int height, unsigned seed) {
    engine::RgbaImage image(width, height);
    std::mt19937 random(seed);
    for (uint8_t& byte : image.bytes())
        byte = uint8_t(random());
    return image;
}

} // namespace testing_support
