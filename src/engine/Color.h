#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A colour of four floats (r, g, b, a), each from 0 to 1.
struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }

    /// The 8-bit RGBA key text of the colour: eight upper-case hex digits, each channel clamped to 0..1
    /// and rounded to the nearest of 0..255 ("FF8000FF" for opaque orange); a NaN channel reads as 0.
    std::string toHexKey() const;

    /// Parses "#RRGGBB", "#RRGGBBAA", "RRGGBB" or "RRGGBBAA" (either case); none when malformed.
    static std::optional<Color> fromHex(std::string_view text);

    /// The colour of a hue, saturation and value, each 0 to 1 (hue 0 and 1 are red; out-of-range hues
    /// wrap, saturation and value are clamped).
    static Color fromHsv(float hue, float saturation, float value, float alpha = 1.f);
    /// Hue, saturation and value of the colour, each 0 to 1 (grey has hue 0; black has saturation 0).
    glm::vec3 toHsv() const;

    /// Linear blend from a (t = 0) to b (t = 1), t not clamped.
    static Color lerp(const Color& a, const Color& b, float t);

    glm::vec4 toVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

} // namespace engine
