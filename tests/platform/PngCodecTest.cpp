#include "platform/PngCodec.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "platform/PngError.h"
#include "platform/TempDir.h"
#include "platform/TestFiles.h"

namespace {
extern thread_local bool watching;
extern thread_local size_t largestAllocation;
} // namespace

// Every allocation of this test program goes through here so that a test can see the largest one. GCC
// takes the malloc/free pair inside the replaced operators for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    if (watching && size > largestAllocation)
        largestAllocation = size;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

namespace {

using platform::PngCodec;
using platform::PngError;
using testing::HasSubstr;
using testing_support::noise;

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

/// The PNG bytes with the width and height in the header replaced (and the header's CRC mended), so that
/// only the size check can refuse them.
std::vector<uint8_t> withHeaderSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    // IHDR: length (4), "IHDR" (4), width (4), height (4), ... and a CRC over type and data.
    const size_t ihdr = 8;
    for (const auto& [field, value] : {std::pair{ihdr + 8, width}, {ihdr + 12, height}})
        for (int i = 0; i < 4; ++i)
            png[field + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    const uLong crc = crc32(0, png.data() + ihdr + 4, 17);
    for (int i = 0; i < 4; ++i)
        png[ihdr + 21 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

/// The largest single allocation made through operator new on this thread while `watching` is set.
thread_local bool watching = false;
thread_local size_t largestAllocation = 0;

struct AllocationWatch {
    AllocationWatch() {
        largestAllocation = 0;
        watching = true;
    }
    ~AllocationWatch() { watching = false; }
};

TEST(PngCodec, AnOversizedHeaderIsRefusedBeforeAllocating) {
    const std::vector<uint8_t> small = PngCodec::encode(noise(1, 1, 2));
    struct Case {
        uint32_t width, height;
        const char* message;
    };
    const Case cases[] = {
        {200000, 200000, "200000x200000 refused: expected each side from 1 to 4096"},
        {16384, 16384, "16384x16384 refused"},
        {4097, 1, "4097x1 refused"},
        {1, 4097, "1x4097 refused"},
        {0, 5, "0x5 refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::vector<uint8_t> png = withHeaderSize(small, c.width, c.height);
        std::string error;
        {
            AllocationWatch watch;
            error = decodeError(png);
        }
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_LT(largestAllocation, size_t(64) << 10) << "decode allocated before refusing the size";
        EXPECT_THROW(PngCodec::peekSize(png), PngError);
    }

    // A 1 MB stream of zeros that claims 16384 x 16384 (it would decode to 1 GB) is refused at once.
    std::vector<uint8_t> zeros = withHeaderSize(small, 16384, 16384);
    zeros.resize(zeros.size() + (1u << 20), 0);
    EXPECT_THAT(decodeError(zeros), HasSubstr("refused"));

    // At the cap the picture is accepted; this one is cut short, so decoding fails on the missing data.
    EXPECT_THAT(decodeError(withHeaderSize(small, 4096, 4096)), testing::Not(HasSubstr("refused")));
    EXPECT_EQ(PngCodec::peekSize(withHeaderSize(small, 4096, 4096)).width, 4096);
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
