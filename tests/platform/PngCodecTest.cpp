#include "platform/PngCodec.h"

#include <cstring>
#include <fstream>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "platform/PngError.h"
#include "platform/TempDir.h"

namespace {

using platform::PngCodec;
using platform::PngError;
using testing::HasSubstr;

engine::RgbaImage noise(int width, int height, unsigned seed) {
    engine::RgbaImage image(width, height);
    std::mt19937 random(seed);
    for (uint8_t& byte : image.bytes())
        byte = uint8_t(random());
    return image;
}

/// The PngError message of decoding the bytes; empty when decoding succeeds.
std::string decodeError(const std::vector<uint8_t>& bytes) {
    try {
        PngCodec::decode(bytes);
    } catch (const PngError& e) {
        return e.what();
    }
    return {};
}

TEST(PngCodec, PicturesRoundTripExactlyIncludingTransparentColours) {
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 5}, {64, 48}, {257, 2}}) {
        engine::RgbaImage image = noise(width, height, unsigned(width * 31 + height));
        // A fully transparent pixel keeps its colour.
        image.pixel(0, 0)[0] = 200;
        image.pixel(0, 0)[3] = 0;
        const std::vector<uint8_t> png = PngCodec::encode(image);
        EXPECT_EQ(PngCodec::decode(png), image) << width << "x" << height;
        const auto size = PngCodec::peekSize(png);
        EXPECT_EQ(size.width, width);
        EXPECT_EQ(size.height, height);
    }
}

TEST(PngCodec, TheTopRowComesFirstInTheFile) {
    engine::RgbaImage image(1, 2);
    image.pixel(0, 0)[0] = 255; // top pixel red
    image.pixel(0, 0)[3] = 255;
    image.pixel(0, 1)[2] = 255; // bottom pixel blue
    image.pixel(0, 1)[3] = 255;
    const std::vector<uint8_t> png = PngCodec::encode(image);
    // Read back with libpng itself, independent of our decoder.
    png_image reader;
    std::memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&reader, png.data(), png.size()));
    reader.format = PNG_FORMAT_RGBA;
    uint8_t pixels[8] = {};
    ASSERT_TRUE(png_image_finish_read(&reader, nullptr, pixels, 0, nullptr));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[6], 255);
}

TEST(PngCodec, PicturesWithoutAlphaDecodeOpaque) {
    png_image writer;
    std::memset(&writer, 0, sizeof writer);
    writer.version = PNG_IMAGE_VERSION;
    writer.width = 2;
    writer.height = 1;
    writer.format = PNG_FORMAT_RGB;
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(writer);
    std::vector<uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&writer, png.data(), &size, 0, rgb, 0, nullptr));
    png.resize(size);
    const engine::RgbaImage image = PngCodec::decode(png);
    ASSERT_EQ(image.width(), 2);
    EXPECT_EQ(std::vector<uint8_t>(image.bytes()), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(PngCodec, BadDataThrowsAClearMessage) {
    const std::vector<uint8_t> good = PngCodec::encode(noise(32, 32, 1));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    std::vector<uint8_t> badCrc = good;
    badCrc[40] ^= 0xff; // inside the first data chunk
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};

    EXPECT_THAT(decodeError({}), HasSubstr("PNG signature is missing"));
    EXPECT_THAT(decodeError(text), HasSubstr("PNG signature is missing"));
    EXPECT_THAT(decodeError(std::vector<uint8_t>(good.begin(), good.begin() + 12)), HasSubstr("PNG"));
    EXPECT_THAT(decodeError(truncated), HasSubstr("damaged"));
    EXPECT_FALSE(decodeError(badCrc).empty());
}

TEST(PngCodec, AnOversizedHeaderIsRefusedBeforeAllocating) {
    std::vector<uint8_t> png = PngCodec::encode(noise(1, 1, 2));
    // IHDR: length (4), "IHDR" (4), width (4), height (4), ... and a CRC over type and data.
    const size_t ihdr = 8;
    const uint32_t huge = 200000;
    for (size_t field : {ihdr + 8, ihdr + 12})
        for (int i = 0; i < 4; ++i)
            png[field + size_t(i)] = uint8_t(huge >> (24 - 8 * i));
    const uLong crc = crc32(0, png.data() + ihdr + 4, 17);
    for (int i = 0; i < 4; ++i)
        png[ihdr + 21 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_THAT(decodeError(png), HasSubstr("200000x200000 refused"));
    EXPECT_THROW(PngCodec::peekSize(png), PngError);
}

TEST(PngCodec, AnEmptyPictureCannotBeEncoded) {
    EXPECT_THROW(PngCodec::encode(engine::RgbaImage()), PngError);
    EXPECT_THROW(PngCodec::encode(engine::RgbaImage(0, 5)), PngError);
}

TEST(PngCodec, FilesRoundTripAndErrorsNameThePath) {
    testing_support::TempDir dir;
    const auto image = noise(20, 10, 3);
    const auto path = dir.path() / "picture.png";
    PngCodec::writeFile(path, image);
    EXPECT_EQ(PngCodec::readFile(path), image);

    const auto missing = dir.path() / "missing.png";
    try {
        PngCodec::readFile(missing);
        FAIL();
    } catch (const PngError& e) {
        EXPECT_THAT(e.what(), HasSubstr(missing.string()));
    }
    const auto notPng = dir.path() / "notes.png";
    std::ofstream(notPng) << "just text";
    try {
        PngCodec::readFile(notPng);
        FAIL();
    } catch (const PngError& e) {
        EXPECT_THAT(e.what(), HasSubstr(notPng.string()));
        EXPECT_THAT(e.what(), HasSubstr("signature"));
    }
    EXPECT_THROW(PngCodec::writeFile(dir.path() / "no" / "such" / "folder.png", image), PngError);
    EXPECT_THROW(PngCodec::readFile(dir.path()), PngError);
}

} // namespace
