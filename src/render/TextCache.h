#pragma once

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
/// the Simplified Chinese face of Noto Sans CJK (which has Latin letters too); the rest use the Latin
/// face. Entries not used for a while are dropped.
class TextCache {
public:
    enum class Face { Latin, Cjk };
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
    /// The face a text is drawn in.
    static Face faceFor(std::string_view utf8) { return hasCjk(utf8) ? Face::Cjk : Face::Latin; }

    /// The picture of a text at a pixel size, rendered now if it is not cached; null for an empty text
    /// or when the face is missing (logged once). Lines break at newlines and, when `wrapPx` > 0, at
    /// spaces before they grow wider than that. `outlinePx` > 0 gives the outline picture instead.
    const Rendered* get(const std::string& text, int pixelSize, bool bold, LineAlign align, int wrapPx = 0,
                        int outlinePx = 0);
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

    using Key = std::tuple<std::string, int, int, int, int, int, int>;
    std::map<Key, Rendered> _entries;
    TTF_Font* _fonts[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    bool _tried[2][2] = {{false, false}, {false, false}};
    int64_t _frame = 0;
    uint64_t _renders = 0;
    bool _ttfReady = false;
};

} // namespace render
