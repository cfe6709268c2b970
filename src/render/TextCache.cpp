/*
 * Turns label texts into white GL textures and keeps them, together with text sizes and best-fit
 * results, in maps keyed by the inputs that decide each result. A request picks a face by the
 * text's characters, opens that font at first use, sets its size and renders only when the key is
 * new. fitSize() calls measure() at trial sizes, and get() can then make the picture at the chosen
 * one. measure() and get() share the open fonts, so each sets the pixel size before using one.
 * endFrame() moves the clock by which unused pictures age. Rendering, dropping and destruction
 * need the GL context to be current.
 */
#include "render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "engine/RgbaImage.h"
#include "render/TextureCache.h"

namespace render {
namespace {

// Counted in endFrame() calls. Ages are looked at on every 60th frame and must exceed this: a
// picture last used at frame 30 goes at frame 660 (age 630), while one last used at frame 60 stays
// then (age 600) and goes at 720.
constexpr int64_t kKeepFrames = 600;
// Simplified Chinese is face 2 of the Noto Sans CJK collection.
constexpr int kCjkFaceIndex = 2;

/// Calls fn with each code point of a UTF-8 text until it returns true; a cut-off sequence at the end
/// ends the walk. Returns whether fn returned true.
template <class Fn>
bool anyCodePoint(std::string_view s, Fn fn) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length and the top bits of the code point; each later
        // byte adds six bits. For E4 B8 AD, n is 3 and c starts as 4, becomes 0x138 and then
        // 0x4E2D.
        uint32_t c = b;
        size_t n = 1;
        if (b >= 0xF0) {
            n = 4;
            c = b & 0x07;
        } else if (b >= 0xE0) {
            n = 3;
            c = b & 0x0F;
        } else if (b >= 0xC0) {
            n = 2;
            c = b & 0x1F;
        }
        if (i + n > s.size())
            break;
        for (size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (fn(c))
            return true;
        i += n;
    }
    return false;
}

// The bounds are inclusive. One full-width comma (0xFF0C) in a Latin text is enough to draw all of
// it in the CJK face.
bool isCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// The order is the preference: the first path found wins, and an empty string means none. With the
// error_code overload a path that cannot be examined counts as absent instead of throwing.
std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            return p;
    }
    return {};
}

/// The wrap width that keeps Latin words whole: a word wider than the line overflows it rather than
/// being cut between letters. CJK text breaks between characters, as it should.
int wholeWords(TTF_Font* f, const std::string& text, TextCache::Face face, int wrapPx) {
    // 0 means no wrapping and must stay 0, since widening it to a word's width would turn wrapping
    // on.
    if (wrapPx <= 0 || face == TextCache::Face::Cjk)
        return wrapPx;
    int widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n\t", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            int w = 0, h = 0;
            // Measures with the font as it is set now, so callers set the pixel size first.
            if (TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
                widest = std::max(widest, w);
        }
        start = end + 1;
    }
    // One pixel above the widest word: with wrapPx 100, a word of 140 gives 141, while words of up
    // to 99 leave 100.
    return std::max(wrapPx, widest + 1);
}

} // namespace

TextCache::TextCache() {
    if (TTF_Init() != 0) {
        engine::Log::error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
        // _ttfReady stays false, so font() hands out null and get() returns null for each text.
        return;
    }
    _ttfReady = true;
}

TextCache::~TextCache() {
    for (auto& [_, r] : _entries)
        if (r.texture)
            glDeleteTextures(1, &r.texture);
    // Fonts are closed before TTF_Quit(), which shuts down the library they belong to.
    for (auto& row : _fonts)
        for (TTF_Font* f : row)
            if (f)
                TTF_CloseFont(f);
    if (_ttfReady)
        TTF_Quit();
}

bool TextCache::hasCjk(std::string_view s) {
    return anyCodePoint(s, [](uint32_t c) { return c >= 0x80 && isCjk(c); });
}

// A file absent from SOFTSERVE_FONT_DIR is looked for in the system paths. There the bold lists of
// the body and CJK faces end with a regular file, so bold text can still be drawn without a bold
// font.
std::string TextCache::fontPath(Face face, bool bold) {
    if (const char* dir = std::getenv("SOFTSERVE_FONT_DIR")) {
        const std::string d = dir;
        const std::string f = face == Face::Cjk
                                  ? (bold ? "/NotoSansCJK-Bold.ttc" : "/NotoSansCJK-Regular.ttc")
                              : face == Face::Display ? "/CherryBomb-Regular.otf"
                                                      : (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        std::error_code ec;
        if (std::filesystem::exists(d + f, ec))
            return d + f;
    }
    if (face == Face::Display) // one weight, heavy already
        return firstExisting({"/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf",
                              "/usr/share/fonts/OTF/CherryBomb-Regular.otf"});
    if (face == Face::Cjk)
        return bold ? firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                     "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
                                     "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"})
                    : firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                     "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"});
    return bold ? firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
                : firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"});
}

TTF_Font* TextCache::font(Face face, bool bold) {
    // The display face has one weight, so bold and regular requests share slot 0 and the file is
    // opened once.
    const int fi = int(face), bi = bold && face != Face::Display ? 1 : 0;
    if (_tried[fi][bi] || !_ttfReady)
        return _fonts[fi][bi];
    // Set before the attempt: a missing or unreadable font is searched for and logged once per
    // slot, and later calls return the null left in _fonts.
    _tried[fi][bi] = true;
    const std::string path = fontPath(face, bold);
    const char* what = face == Face::Cjk       ? "Noto Sans CJK SC (package fonts-noto-cjk)"
                       : face == Face::Display ? "Cherry Bomb One (package fonts-cherrybomb)"
                                               : "DejaVu Sans (package fonts-dejavu-core)";
    if (path.empty()) {
        engine::Log::error(
            std::string("text: font ") + what + " not found; " +
            (face == Face::Display ? "titles and buttons use the body face" : "labels in it stay empty"));
        return nullptr;
    }
    // A .ttc holds several faces and needs the index; other files are opened at face 0. The size
    // 32 is only a start, replaced before any text is measured or rendered.
    const bool collection = path.size() > 4 && path.substr(path.size() - 4) == ".ttc";
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 32, collection ? kCjkFaceIndex : 0);
    if (!f) {
        engine::Log::error("text: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    _fonts[fi][bi] = f;
    return f;
}

bool TextCache::hasFace(Face face, bool bold) {
    return font(face, bold) != nullptr;
}

TTF_Font* TextCache::fontFor(const std::string& text, Face face, bool bold) {
    if (face == Face::Display) {
        TTF_Font* f = font(Face::Display, false);
        // A character the display font lacks would show as a box: such a text takes the body face.
        if (f && !anyCodePoint(text, [f](uint32_t c) { return c > 0x20 && !TTF_GlyphIsProvided32(f, c); }))
            return f;
        // The weight is kept, so a bold title that falls back is drawn in the bold body face.
        face = Face::Latin;
    }
    return font(face, bold);
}

glm::ivec2 TextCache::measure(const std::string& text, int pixelSize, bool bold, int wrapPx, bool display) {
    if (text.empty() || pixelSize <= 0)
        return {0, 0};
    pixelSize = std::min(pixelSize, 1024);
    wrapPx = std::max(wrapPx, 0);
    const Face face = faceFor(text, display);
    // Alignment and outline are 0 in this key: alignment moves lines within the picture without
    // changing its size, and fitSize() adds the outline itself.
    Key key{text, pixelSize, int(face), bold ? 1 : 0, 0, wrapPx, 0};
    if (auto it = _measures.find(key); it != _measures.end())
        return it->second;
    glm::ivec2 size{0, 0};
    if (TTF_Font* f = fontFor(text, face, bold)) {
        TTF_SetFontSize(f, pixelSize);
        // The same layout as the picture get() makes, in the cheapest form.
        if (SDL_Surface* s = TTF_RenderUTF8_Solid_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          Uint32(wholeWords(f, text, face, wrapPx)))) {
            size = {s->w, s->h};
            SDL_FreeSurface(s);
        }
    }
    // A failure is remembered too, as {0, 0}.
    _measures.emplace(std::move(key), size);
    return size;
}

int TextCache::fitSize(const std::string& text, int maxPx, int minPx, bool bold, bool display, glm::ivec2 box,
                       float outlinePerPx) {
    maxPx = std::clamp(maxPx, 1, 1024);
    minPx = std::clamp(minPx, 1, maxPx);
    // The outline ratio enters the key in whole thousandths, cut off: 0.0504 and 0.0509 both give
    // 50.
    FitKey key{text, maxPx, minPx, bold ? 1 : 0, display ? 1 : 0, box.x, box.y, int(outlinePerPx * 1000.f)};
    if (auto it = _fits.find(key); it != _fits.end())
        return it->second;
    auto fits = [&](int px) {
        // The outline takes room on both sides. In a box 200 wide at 0.05 per pixel, size 40 has
        // an outline of 2, wraps at 196 and fits if its width is at most 196. The lower bound of 1
        // keeps a tiny box from switching wrapping off.
        const int o = outlineAt(outlinePerPx, px);
        const glm::ivec2 s = measure(text, px, bold, std::max(1, box.x - 2 * o), display);
        return s.x + 2 * o <= box.x && s.y + 2 * o <= box.y;
    };
    int best = minPx;
    if (fits(maxPx)) {
        best = maxPx;
    } else {
        // The largest size that fits, found by halving; a smaller text never needs more room.
        int lo = minPx, hi = maxPx - 1;
        // With sizes 10 to 40 and 22 the largest that fits, 40 fails first, then the trials are 24
        // (no), 16, 20, 22 (yes) and 23 (no), which leaves best at 22.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    _fits.emplace(std::move(key), best);
    return best;
}

const TextCache::Rendered* TextCache::get(const std::string& text, int pixelSize, bool bold, LineAlign align,
                                          int wrapPx, int outlinePx, bool display) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    pixelSize = std::min(pixelSize, 1024);
    const Face face = faceFor(text, display);
    wrapPx = std::max(wrapPx, 0);
    Key key{text, pixelSize, int(face), bold ? 1 : 0, int(align), wrapPx, outlinePx};
    auto it = _entries.find(key);
    // A hit renews the entry's age. Texture 0 marks an earlier failure, which is neither tried nor
    // logged again until endFrame() drops the entry.
    if (it != _entries.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture ? &it->second : nullptr;
    }
    TTF_Font* f = fontFor(text, face, bold);
    Rendered r;
    r.lastUsed = _frame;
    if (f) {
        TTF_SetFontSize(f, pixelSize);
        TTF_SetFontOutline(f, std::max(outlinePx, 0));
        TTF_SetFontWrappedAlign(f, align == LineAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        // Wrap length 0: lines break at newlines only.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        Uint32(wholeWords(f, text, face, wrapPx)));
        // measure() uses the same font object and sets no outline, so one left on here would
        // change the sizes it finds.
        TTF_SetFontOutline(f, 0);
        if (!s) {
            engine::Log::warning(std::string("text: cannot render a label: ") + TTF_GetError());
        } else {
            // RGBA32 has the bytes in the order R, G, B, A on any machine, as the GL upload
            // expects.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                engine::RgbaImage img(rgba->w, rgba->h);
                // Copied row by row because a surface's pitch can be larger than its width times
                // 4.
                for (int y = 0; y < rgba->h; ++y)
                    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                                size_t(rgba->w) * 4, img.pixel(0, y));
                SDL_FreeSurface(rgba);
                r.texture = TextureCache::create(img, true);
                r.size = {img.width(), img.height()};
                ++_renders;
            }
        }
    }
    // Map nodes do not move, so the returned pointer outlives later get() calls and ends only when
    // endFrame() drops the entry.
    auto [pos, _] = _entries.emplace(std::move(key), r);
    return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::endFrame() {
    ++_frame;
    if (_frame % 60 != 0)
        return;
    // Sizes are small and cheap to make again: past a bound they simply start over.
    if (_measures.size() > 4096)
        _measures.clear();
    if (_fits.size() > 4096)
        _fits.clear();
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture)
                glDeleteTextures(1, &it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace render
