/*
 * Builds a mono 16-bit WAV image in memory, a 44-byte header followed by the samples, and then
 * hands it to the file in one write. The helpers append integers low byte first, so the bytes come
 * out the same on a host of either byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

void WavFile::write(const std::filesystem::path& file, const SoundClip& clip) {
    const uint32_t rate = uint32_t(std::max(clip.sampleRate, 1));
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2); // bytes per second
    put16(out, 2);        // bytes per frame
    put16(out, 16);       // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float x : clip.samples) {
        // NaN and infinity become silence, because clamp would let NaN through to lround. Full
        // scale is symmetric: -1 gives -32767.
        const float v = std::isfinite(x) ? std::clamp(x, -1.f, 1.f) : 0.f;
        put16(out, uint32_t(uint16_t(int16_t(std::lround(v * 32767.f)))));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (f)
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!f)
        throw std::runtime_error("cannot write the sound file " + file.string());
}

} // namespace platform
