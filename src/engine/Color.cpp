/*
 * Converts colours between floats, hex text and hue, saturation and value. Hex text keeps 8 bits
 * per channel, so a trip through it rounds.
 */
#include "engine/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

int toByte(float c) {
    if (std::isnan(c))
        return 0; // clamp would pass a NaN through and the key would no longer be eight digits
    // Rounds halves up: 0.5 gives 127.5, then 128, written as "80".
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
    // Eight digits and the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", toByte(r), toByte(g), toByte(b), toByte(a));
    return buf;
}

std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Alpha starts at 1, so six-digit text gives an opaque colour.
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

Color Color::fromHsv(float hue, float saturation, float value, float alpha) {
    // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75. An infinite or NaN hue
    // counts as 0.
    float h = std::isfinite(hue) ? hue - std::floor(hue) : 0.f;
    const float s = std::clamp(std::isnan(saturation) ? 0.f : saturation, 0.f, 1.f);
    const float v = std::clamp(std::isnan(value) ? 0.f : value, 0.f, 1.f);
    h *= 6.f;
    // A tiny negative hue can round to exactly 1 when wrapped, making h 6; the cap keeps sector 5
    // with f = 1, which still gives red.
    const int sector = std::min(int(h), 5);
    const float f = h - float(sector);
    // With hue 1/12 and full saturation and value, h is 0.5 in sector 0, so p = 0 and t = 0.5:
    // orange (1, 0.5, 0).
    const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
    switch (sector) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

glm::vec3 Color::toHsv() const {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    float h = 0.f;
    // Grey has no spread between channels; skipping it avoids dividing by zero.
    if (d > 0.f) {
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2.f + (b - r) / d;
        else
            h = 4.f + (r - g) / d;
        h /= 6.f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps
        // to 0.917.
        if (h < 0.f)
            h += 1.f;
    }
    return {h, mx > 0.f ? d / mx : 0.f, mx};
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
