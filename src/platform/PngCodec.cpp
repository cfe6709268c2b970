/*
 * Turns RGBA pixel buffers into PNG bytes and back through libpng's simplified API, in memory or
 * by way of files. Both decode and peekSize start in beginRead, which has headerSize check the raw
 * header first, so the side limit holds before libpng works on the data. decode then lets libpng
 * fill a picture of the stated size, while peekSize stops at the header. The file functions wrap
 * the in-memory ones, and libpng's failures come out as PngError.
 */
#include "platform/PngCodec.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <png.h>

#include "platform/PngError.h"

namespace platform {
namespace {

/// Frees libpng's reader state on every path out of a decode.
struct PngImageGuard {
    // Refers to the caller's struct, which must outlive the guard. png_image_free does nothing
    // once libpng has released the state itself, so the guard may also run after
    // png_image_finish_read.
    png_image& image;
    ~PngImageGuard() { png_image_free(&image); }
};

std::string messageOf(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown libpng error");
}

uint32_t bigEndian32(const uint8_t* bytes) {
    // Each byte is widened before its shift, because a plain uint8_t would be promoted to a signed
    // int. The bytes 00 00 04 00 give 4 << 8 = 1024.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The size from the IHDR chunk, read by hand before libpng sees the bytes, so that a header claiming a
// huge picture is refused before anything is allocated for it.
PngCodec::Size headerSize(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        throw PngError("not a PNG picture: the PNG signature is missing (" + std::to_string(bytes.size()) +
                       " bytes)");
    // signature (8), chunk length (4), "IHDR" (4), width (4), height (4)
    constexpr size_t kSizeEnd = 24;
    // IHDR must come first and carry 13 data bytes, which puts width and height at the fixed
    // offsets 16 and 20. The length is tested first to keep these reads inside the buffer.
    if (bytes.size() < kSizeEnd || bigEndian32(bytes.data() + 8) != 13 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw PngError("not a readable PNG picture: the IHDR header chunk is missing or cut short");
    const uint32_t width = bigEndian32(bytes.data() + 16);
    const uint32_t height = bigEndian32(bytes.data() + 20);
    // Compared while unsigned, so a value such as 0xFFFFFFFF is refused here instead of turning
    // negative in the casts to int below.
    if (width == 0 || height == 0 || width > uint32_t(PngCodec::maxSide) ||
        height > uint32_t(PngCodec::maxSide))
        throw PngError("PNG picture of size " + std::to_string(width) + "x" + std::to_string(height) +
                       " refused: expected each side from 1 to " + std::to_string(PngCodec::maxSide));
    return {int(width), int(height)};
}

png_image beginRead(const std::vector<uint8_t>& bytes) {
    const PngCodec::Size size = headerSize(bytes);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // libpng keeps a pointer to these bytes and reads the pixels from them later, so the vector
    // must outlive the use of the returned image.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        const std::string message = messageOf(image);
        png_image_free(&image);
        throw PngError("not a readable PNG picture: " + message);
    }
    // decode sizes its picture from libpng's figures, so they must equal the ones already checked
    // against maxSide. No guard exists yet at this point, hence the explicit free.
    if (int(image.width) != size.width || int(image.height) != size.height) {
        png_image_free(&image);
        throw PngError("not a readable PNG picture: the header was read differently");
    }
    return image;
}

} // namespace

std::vector<uint8_t> PngCodec::encode(const engine::RgbaImage& image) {
    if (image.empty())
        throw PngError("cannot encode an empty picture (" + std::to_string(image.width()) + "x" +
                       std::to_string(image.height()) + ") as PNG");
    // libpng gets only a pointer and works out the extent from width and height, so a shorter
    // buffer would be read past its end. A 2 x 3 picture needs 2 * 3 * 4 = 24 bytes.
    if (image.bytes().size() != size_t(image.width()) * size_t(image.height()) * 4)
        throw PngError("cannot encode a picture whose pixel buffer does not match its size");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the worst-case size instead of compressing twice to learn the size.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    // size is the buffer's capacity going in and the number of bytes written coming out, which the
    // resize below relies on. A row stride of 0 means rows without padding.
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.bytes().data(), 0, nullptr))
        throw PngError("PNG encoding failed: " + messageOf(png));
    out.resize(size);
    return out;
}

engine::RgbaImage PngCodec::decode(const std::vector<uint8_t>& bytes) {
    png_image png = beginRead(bytes);
    PngImageGuard guard{png};
    // Set between the two libpng calls, this makes the second one convert whatever pixel layout
    // the file uses.
    png.format = PNG_FORMAT_RGBA;
    engine::RgbaImage image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.bytes().data(), 0, nullptr))
        throw PngError("PNG picture is damaged: " + messageOf(png));
    return image;
}

PngCodec::Size PngCodec::peekSize(const std::vector<uint8_t>& bytes) {
    png_image png = beginRead(bytes);
    PngImageGuard guard{png};
    return {int(png.width), int(png.height)};
}

void PngCodec::writeFile(const std::filesystem::path& path, const engine::RgbaImage& image) {
    // Encoding comes before the open, which truncates, so a picture that cannot be encoded leaves
    // an existing file as it was.
    const std::vector<uint8_t> bytes = encode(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw PngError("cannot write PNG file " + path.string() + ": " + std::strerror(errno));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Buffered bytes may be written only on closing, so the state is tested after an explicit
    // close; the destructor would hide a late failure.
    file.close();
    if (!file)
        throw PngError("cannot write PNG file " + path.string() + ": " + std::strerror(errno));
}

std::vector<uint8_t> PngCodec::readBytes(const std::filesystem::path& path) {
    std::error_code ec;
    // Opening a directory for reading can succeed on Linux, so it is caught here. A missing path
    // passes this test and is reported by the open below.
    if (std::filesystem::is_directory(path, ec))
        throw PngError("cannot read PNG file " + path.string() + ": it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw PngError("cannot read PNG file " + path.string() + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw PngError("cannot read PNG file " + path.string() + ": " + std::strerror(errno));
    return bytes;
}

engine::RgbaImage PngCodec::readFile(const std::filesystem::path& path) {
    // Kept outside the try because these errors already name the file; those of decode know only
    // bytes and get the path added.
    const std::vector<uint8_t> bytes = readBytes(path);
    try {
        return decode(bytes);
    } catch (const PngError& e) {
        throw PngError("PNG file " + path.string() + ": " + e.what());
    }
}

} // namespace platform
