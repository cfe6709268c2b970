#include "engine/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

int toByte(float c) {
    if (std::isnan(c))
        return 0; // clamp would pass a NaN through and the key would no longer be eight digits
    return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string Color::toHexKey() const {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", toByte(r), toByte(g), toByte(b), toByte(a));
    return buf;
}

std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    float channels[4] = {0.f, 0.f, 0.f, 1.f};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = hexDigit(text[i * 2]);
        const int lo = hexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        channels[i] = float(hi * 16 + lo) / 255.f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
