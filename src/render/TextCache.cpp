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

constexpr int64_t kKeepFrames = 600;
// Simplified Chinese is face 2 of the Noto Sans CJK collection.
constexpr int kCjkFaceIndex = 2;

bool isCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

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
            if (TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
                widest = std::max(widest, w);
        }
        start = end + 1;
    }
    return std::max(wrapPx, widest + 1);
}

} // namespace

TextCache::TextCache() {
    if (TTF_Init() != 0) {
        engine::Log::error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
        return;
    }
    _ttfReady = true;
}

TextCache::~TextCache() {
    for (auto& [_, r] : _entries)
        if (r.texture)
            glDeleteTextures(1, &r.texture);
    for (auto& row : _fonts)
        for (TTF_Font* f : row)
            if (f)
                TTF_CloseFont(f);
    if (_ttfReady)
        TTF_Quit();
}

bool TextCache::hasCjk(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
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
        if (n > 1 && isCjk(c))
            return true;
        i += n;
    }
    return false;
}

std::string TextCache::fontPath(Face face, bool bold) {
    if (const char* dir = std::getenv("SOFTSERVE_FONT_DIR")) {
        const std::string d = dir;
        const std::string f = face == Face::Cjk
                                  ? (bold ? "/NotoSansCJK-Bold.ttc" : "/NotoSansCJK-Regular.ttc")
                                  : (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        std::error_code ec;
        if (std::filesystem::exists(d + f, ec))
            return d + f;
    }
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
    const int fi = face == Face::Cjk ? 1 : 0, bi = bold ? 1 : 0;
    if (_tried[fi][bi] || !_ttfReady)
        return _fonts[fi][bi];
    _tried[fi][bi] = true;
    const std::string path = fontPath(face, bold);
    const char* what = face == Face::Cjk ? "Noto Sans CJK SC (package fonts-noto-cjk)"
                                         : "DejaVu Sans (package fonts-dejavu-core)";
    if (path.empty()) {
        engine::Log::error(std::string("text: font ") + what + " not found; labels in it stay empty");
        return nullptr;
    }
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

const TextCache::Rendered* TextCache::get(const std::string& text, int pixelSize, bool bold, LineAlign align,
                                          int wrapPx, int outlinePx) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    pixelSize = std::min(pixelSize, 1024);
    const Face face = faceFor(text);
    wrapPx = std::max(wrapPx, 0);
    Key key{text, pixelSize, int(face), bold ? 1 : 0, int(align), wrapPx, outlinePx};
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture ? &it->second : nullptr;
    }
    TTF_Font* f = font(face, bold);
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
        TTF_SetFontOutline(f, 0);
        if (!s) {
            engine::Log::warning(std::string("text: cannot render a label: ") + TTF_GetError());
        } else {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                engine::RgbaImage img(rgba->w, rgba->h);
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
    auto [pos, _] = _entries.emplace(std::move(key), r);
    return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::endFrame() {
    ++_frame;
    if (_frame % 60 != 0)
        return;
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
