#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

typedef struct _TTF_Font TTF_Font;

namespace render {

/// Text pictures for labels, drawn through SDL_ttf in white (labels tint them) and kept as GL textures
/// keyed by text, pixel size, face, weight, line alignment and outline. Texts with any CJK character use
/// the Simplified Chinese face of Noto Sans CJK (which has Latin letters too), whichever face was asked
/// for; the rest use the Latin body face (DejaVu Sans) or the rounded display face (Cherry Bomb One) of
/// titles and buttons. A display text with a character the display font lacks, or a missing display font,
/// falls back to the body face rather than show empty boxes. Entries not used for a while are dropped.
class TextCache {
public:
    enum class Face { Latin, Cjk, Display };
    /// Alignment of the lines of a multi-line text.
    enum class LineAlign { Left, Center, Right };

    /// One rendered text: the texture and its size in pixels (rows top first).
    struct Rendered {
        GLuint texture = 0;
        glm::ivec2 size{0};
        int64_t lastUsed = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// True when the UTF-8 text holds a CJK code point (ideographs, kana, hangul, CJK punctuation,
    /// full-width forms).
    static bool hasCjk(std::string_view utf8);
    /// The face a text is drawn in when the body face or (`display`) the display face is asked for.
    static Face faceFor(std::string_view utf8, bool display = false) {
        return hasCjk(utf8) ? Face::Cjk : display ? Face::Display : Face::Latin;
    }

    /// The picture of a text at a pixel size, rendered now if it is not cached; null for an empty text
    /// or when the face is missing (logged once). Lines break at newlines and, when `wrapPx` > 0, at
    /// spaces before they grow wider than that. `outlinePx` > 0 gives the outline picture instead.
    const Rendered* get(const std::string& text, int pixelSize, bool bold, LineAlign align, int wrapPx = 0,
                        int outlinePx = 0, bool display = false);
    /// Best fit: the largest pixel size from `maxPx` down to `minPx` at which the text, wrapped at spaces
    /// to the box's width, fits the box (an outline of `outlinePerPx` pixels per pixel of size included);
    /// `minPx` when even that does not fit. Results are remembered.
    int fitSize(const std::string& text, int maxPx, int minPx, bool bold, bool display, glm::ivec2 box,
                float outlinePerPx = 0.f);
    /// The outline in pixels at a pixel size, for an outline given per pixel of size.
    static int outlineAt(float outlinePerPx, int pixelSize) {
        return outlinePerPx > 0.f ? std::max(1, int(outlinePerPx * float(pixelSize) + 0.5f)) : 0;
    }
    /// The size in pixels of the text's picture, as get() would make it, without making a texture.
    glm::ivec2 measure(const std::string& text, int pixelSize, bool bold, int wrapPx = 0,
                       bool display = false);
    /// Advances the cache clock and drops entries unused for many frames.
    void endFrame();

    /// Whether the face (regular or bold) could be opened.
    bool hasFace(Face face, bool bold);
    size_t cachedCount() const { return _entries.size(); }
    uint64_t renderCount() const { return _renders; }
    /// Path of the font file used for a face ("" when none was found).
    static std::string fontPath(Face face, bool bold);

private:
    TTF_Font* font(Face face, bool bold);
    /// The font that draws the text in a face: the display font falls back to the body one.
    TTF_Font* fontFor(const std::string& text, Face face, bool bold);

    using Key = std::tuple<std::string, int, int, int, int, int, int>;
    using FitKey = std::tuple<std::string, int, int, int, int, int, int, int>;
    std::map<Key, Rendered> _entries;
    std::map<Key, glm::ivec2> _measures;
    std::map<FitKey, int> _fits;
    TTF_Font* _fonts[3][2] = {};
    bool _tried[3][2] = {};
    int64_t _frame = 0;
    uint64_t _renders = 0;
    bool _ttfReady = false;
};

} // namespace render
