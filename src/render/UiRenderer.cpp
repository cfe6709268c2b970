/*
 * Draws a scene's UI in the order the layout gives, so later elements cover earlier ones. draw()
 * first collects the button tints, then turns the elements into quads in screen pixels, to which
 * addQuad() adds the clip box. All corners then go up in one buffer, and a loop draws one strip
 * per quad or hands an effect to the particle renderer. Textures and text pictures are fetched
 * while the quads are built, so their uploads come before the UI's program and blend state is set.
 * Choosing the framebuffer and viewport is left to the caller.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "render/GlProgram.h"
#include "render/ParticleRenderer.h"
#include "render/ShaderLibrary.h"
#include "render/TextCache.h"
#include "render/TextureCache.h"

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The third coordinate of 1 lets the matrix's translation act on the point.
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

// White leaves a colour unchanged, and opacities combine: 0.5 and 0.5 give 0.25.
engine::Color tint(const engine::Color& a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

/// One textured, tinted, possibly filled or rounded rectangle, ready to draw.
struct UiRenderer::Quad {
    glm::vec2 corners[4]; ///< screen pixels: lower-left, lower-right, upper-right, upper-left
    // For a particle effect only the alpha is used, as the element's opacity.
    glm::vec4 color{1.f};
    // 0 means untextured and is passed on as uHasTex 0.
    GLuint texture = 0;
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f}; ///< texture coordinates at local (0, 0) and (1, 1)
    int fill = 0;                         ///< 0 none, 1 horizontal, 2 vertical, 3 radial
    float fillAmount = 1.f;
    int fillOrigin = 0;
    bool clockwise = true;
    float radiusPx = 0.f;
    const engine::ParticleEmitter* effect = nullptr; ///< a UI particle effect drawn here instead
    glm::mat3 effectToScreen{1.f};                   ///< its simulation space to screen pixels
    bool clipped = false; ///< drawn only inside clipMin..clipMax (screen pixels, y down)
    glm::vec2 clipMin{0.f};
    glm::vec2 clipMax{0.f};
};

UiRenderer::UiRenderer(ShaderLibrary& shaders, TextureCache& textures, TextCache& text)
    : _shaders(shaders), _textures(textures), _text(text) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
    // bound first. A vertex is 20 bytes: three floats of position, then two of texture coordinates
    // at offset 12. The GL_ARRAY_BUFFER binding itself is not recorded, which is why draw() binds
    // it again before uploading.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(GlProgram::Position);
    glVertexAttribPointer(GlProgram::Position, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(GlProgram::TexCoord);
    glVertexAttribPointer(GlProgram::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

// Quads without opacity are dropped here, which also skips effects on fully faded elements and
// images with nothing filled.
void UiRenderer::addQuad(Quad q, const engine::ui::UiElement& e) {
    if (q.color.a <= 0.f)
        return;
    q.clipped = e.clipped;
    q.clipMin = e.clipMin;
    q.clipMax = e.clipMax;
    _quads.push_back(q);
}

int UiRenderer::draw(const engine::Scene& scene, glm::ivec2 size, glm::ivec2 origin) {
    using namespace engine::ui;
    const std::vector<UiElement> elements = UiLayout::layout(scene, glm::vec2(size));
    _quads.clear();

    // Buttons tint their target graphic by their state.
    std::unordered_map<const Image*, engine::Color> tints;
    // This is a pass of its own because a button's target graphic can belong to an element that
    // comes earlier in the list. If two buttons share a target, the later tint holds.
    for (const UiElement& e : elements)
        if (const auto* b = e.node->getComponent<Button>(); b && b->enabled())
            if (const Image* target = b->targetGraphic.get()) {
                engine::Color t = b->currentTint();
                if (!e.interactable)
                    t = b->disabledColor;
                tints[target] = t;
            }

    for (const UiElement& e : elements) {
        const glm::vec2 rMin = e.rectMin, rMax = e.rectMax;
        const glm::vec2 rSize = rMax - rMin;
        // Comes before the zero-size test, since an effect needs no rectangle to be drawn. Being
        // added first, it lies under the element's own image and text.
        if (const auto* fx = e.node->getComponent<engine::ParticleEmitter>();
            fx && _particles && fx->isActiveAndEnabled() && fx->particleCount() > 0) {
            Quad q;
            q.effect = fx;
            q.color.a = e.alpha;
            if (fx->space == engine::ParticleEmitter::Space::World) {
                q.effectToScreen = UiLayout::canvasToScreen(*e.canvas, glm::vec2(size));
            } else {
                // Local: canvas units from the emitter's pivot.
                const auto* rt = e.node->getComponent<RectTransform>();
                // A rectangle from x 100 to 300 with pivot 0.25 puts the effect's origin at 150.
                // Without a RectTransform the middle is used.
                const glm::vec2 pivot = rMin + (rt ? rt->pivot : glm::vec2(0.5f)) * rSize;
                glm::mat3 shift(1.f);
                shift[2] = glm::vec3(pivot, 1.f);
                q.effectToScreen = e.toScreen * shift;
            }
            addQuad(q, e);
        }
        if (rSize.x == 0.f && rSize.y == 0.f)
            continue;
        // Pixels per canvas unit along the element's own x axis (its scale and the canvas scale).
        const float pxPerUnit = glm::length(glm::vec2(e.toScreen[0]));

        if (const auto* img = e.node->getComponent<Image>(); img && img->enabled()) {
            engine::Color c = img->color;
            if (auto it = tints.find(img); it != tints.end())
                c = tint(c, it->second);
            c.a *= e.alpha;
            Quad q;
            q.color = c.toVec4();
            glm::vec2 lo = rMin, hi = rMax;
            if (img->sprite && img->sprite->texture) {
                const auto t0 = Clock::now();
                const auto bound = _textures.get(img->sprite->texture);
                _uploadMs += msSince(t0);
                q.texture = bound.id;
                const float tw = float(std::max(img->sprite->texture->width(), 1));
                const float th = float(std::max(img->sprite->texture->height(), 1));
                // A sprite rectangle without width or height stands for the whole texture.
                glm::vec4 r = img->sprite->rect;
                if (r.z <= 0.f || r.w <= 0.f)
                    r = {0.f, 0.f, tw, th};
                const float u0 = r.x / tw, u1 = (r.x + r.z) / tw;
                const float vb = r.y / th, vt = (r.y + r.w) / th; // from the bottom
                // Sprite rectangles count from the bottom, so v is flipped for pictures stored top
                // row first. The lowest 25 rows of a 100-row picture get v 1 at the lower edge and
                // 0.75 at the upper; in a render target they get 0 and 0.25.
                q.uvRect =
                    bound.topRowFirst ? glm::vec4(u0, 1.f - vb, u1, 1.f - vt) : glm::vec4(u0, vb, u1, vt);
                if (img->preserveAspect && r.w > 0.f && rSize.y > 0.f) {
                    // Shrinks the longer direction around the centre. A 100 by 50 sprite (want 2)
                    // in a 300 by 100 rectangle (have 3) becomes 200 by 100; in a 100 by 100 one
                    // (have 1) it becomes 100 by 50.
                    const float want = r.z / r.w, have = rSize.x / rSize.y;
                    const glm::vec2 mid = 0.5f * (rMin + rMax);
                    glm::vec2 half = 0.5f * rSize;
                    if (have > want)
                        half.x = half.y * want;
                    else
                        half.y = half.x / want;
                    lo = mid - half;
                    hi = mid + half;
                }
            }
            q.corners[0] = apply(e.toScreen, lo);
            q.corners[1] = apply(e.toScreen, {hi.x, lo.y});
            q.corners[2] = apply(e.toScreen, hi);
            q.corners[3] = apply(e.toScreen, {lo.x, hi.y});
            if (img->type == Image::Type::Filled) {
                q.fill = img->fillMethod == Image::FillMethod::Horizontal ? 1
                         : img->fillMethod == Image::FillMethod::Vertical ? 2
                                                                          : 3;
                q.fillAmount = img->fillAmount();
                q.fillOrigin = img->fillOrigin;
                q.clockwise = img->fillClockwise;
                // Alpha 0 makes addQuad() drop an image with nothing filled.
                if (q.fillAmount <= 0.f)
                    q.color.a = 0.f;
            }
            q.radiusPx = std::max(img->cornerRadius, 0.f) * pxPerUnit;
            addQuad(q, e);
        }

        if (const auto* txt = e.node->getComponent<Text>(); txt && txt->enabled() && !txt->text.empty()) {
            engine::Color c = txt->color;
            c.a *= e.alpha;
            if (c.a <= 0.f)
                continue;
            // Text is rendered at its size on screen rather than scaled afterwards: font size 20
            // at 1.5 pixels per unit gives 30.
            int px = int(std::lround(txt->fontSize * pxPerUnit));
            const auto a = txt->alignment;
            const bool left =
                a == Text::Align::TopLeft || a == Text::Align::Left || a == Text::Align::BottomLeft;
            const bool right =
                a == Text::Align::TopRight || a == Text::Align::Right || a == Text::Align::BottomRight;
            const bool top = a == Text::Align::TopLeft || a == Text::Align::Top || a == Text::Align::TopRight;
            const bool bottom =
                a == Text::Align::BottomLeft || a == Text::Align::Bottom || a == Text::Align::BottomRight;
            const auto lineAlign = left    ? TextCache::LineAlign::Left
                                   : right ? TextCache::LineAlign::Right
                                           : TextCache::LineAlign::Center;
            const auto t0 = Clock::now();
            const bool display = txt->face == Text::Face::Display;
            // Long texts wrap at spaces to the rectangle's width.
            int wrapPx = int(std::floor(rSize.x * pxPerUnit));
            int outlinePx = txt->outlineColor.a > 0.f ? int(std::lround(txt->outlineWidth * pxPerUnit)) : 0;
            if (txt->bestFit && px > 0) {
                // The size shrinks until the text, its outline included, fits the rectangle; the outline
                // shrinks with it.
                const float outlinePerPx = float(outlinePx) / float(px);
                const glm::ivec2 box(wrapPx, int(std::floor(rSize.y * pxPerUnit)));
                const int minPx = std::max(1, int(std::lround(txt->minFontSize * pxPerUnit)));
                px = _text.fitSize(txt->text, px, minPx, txt->bold, display, box, outlinePerPx);
                outlinePx = TextCache::outlineAt(outlinePerPx, px);
                // fitSize() tested the text wrapped at the box width less the outline on both
                // sides. The same width is needed here, or lines could break differently and no
                // longer fit.
                wrapPx = std::max(1, wrapPx - 2 * outlinePx);
            }
            const TextCache::Rendered* body =
                _text.get(txt->text, px, txt->bold, lineAlign, wrapPx, 0, display);
            // The outline picture is larger on each side, so its wrap width grows by the same
            // amount to let its lines break where the body's do. A width of 0 stays 0, which keeps
            // wrapping off. The body pointer remains valid through this second get().
            const TextCache::Rendered* outline =
                outlinePx > 0 ? _text.get(txt->text, px, txt->bold, lineAlign,
                                          wrapPx > 0 ? wrapPx + 2 * outlinePx : 0, outlinePx, display)
                              : nullptr;
            _uploadMs += msSince(t0);
            // An element scaled to zero ends here too: its px is 0, for which get() returns null,
            // so the divisions by pxPerUnit below are not reached.
            if (!body)
                continue;
            // The text picture in canvas units, placed in the rectangle by the alignment.
            const glm::vec2 sz = glm::vec2(body->size) / pxPerUnit;
            glm::vec2 lo;
            // Canvas y points up, so top alignment subtracts the picture's height from rMax.y.
            // Centred, a picture 100 wide in a rectangle from 0 to 200 starts at 50.
            lo.x = left ? rMin.x : right ? rMax.x - sz.x : 0.5f * (rMin.x + rMax.x) - 0.5f * sz.x;
            lo.y = top ? rMax.y - sz.y : bottom ? rMin.y : 0.5f * (rMin.y + rMax.y) - 0.5f * sz.y;
            // Whole pixels keep the glyphs crisp when nothing is scaled or turned.
            const glm::vec2 snapped = apply(e.toScreen, lo);
            // Taken once from the body's lower-left corner and added to the outline's corners as
            // well, so rounding cannot shift one against the other.
            const glm::vec2 delta = glm::round(snapped) - snapped;
            auto place = [&](const TextCache::Rendered& r, glm::vec2 offsetUnits, const engine::Color& col) {
                const glm::vec2 s = glm::vec2(r.size) / pxPerUnit;
                const glm::vec2 l = lo + offsetUnits;
                Quad q;
                q.color = col.toVec4();
                q.texture = r.texture;
                // Text pictures have their top row first, so the lower edge takes v 1.
                q.uvRect = {0.f, 1.f, 1.f, 0.f};
                q.corners[0] = apply(e.toScreen, l) + delta;
                q.corners[1] = apply(e.toScreen, {l.x + s.x, l.y}) + delta;
                q.corners[2] = apply(e.toScreen, l + s) + delta;
                q.corners[3] = apply(e.toScreen, {l.x, l.y + s.y}) + delta;
                addQuad(q, e);
            };
            if (outline) {
                engine::Color oc = txt->outlineColor;
                oc.a *= e.alpha;
                // Half the size difference centres the outline on the body: 104 against 100 pixels
                // moves it 2 pixels left. It is added first and so lies beneath the letters.
                const glm::vec2 grow = glm::vec2(outline->size - body->size) * 0.5f / pxPerUnit;
                place(*outline, -grow, oc);
            }
            place(*body, {0.f, 0.f}, c);
        }
    }
    // With nothing to draw, the depth, blend and program state stay as they were.
    if (_quads.empty())
        return 0;

    // One upload of every corner, then one draw per quad.
    const auto t0 = Clock::now();
    _vertices.clear();
    _vertices.reserve(_quads.size() * 20);
    static const glm::vec2 local[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
    // corners[] runs around the rectangle, while a strip needs the two upper corners swapped; in
    // corner order the two triangles would overlap and leave a gap.
    static const int order[4] = {0, 1, 3, 2}; // strip: lower-left, lower-right, upper-left, upper-right
    // Effects take four vertices too, though they are not drawn from this buffer. That keeps quad
    // i starting at vertex i * 4.
    for (const Quad& q : _quads)
        for (int k = 0; k < 4; ++k) {
            const glm::vec2 p = q.corners[order[k]];
            _vertices.insert(_vertices.end(), {p.x, p.y, 0.f, local[k].x, local[k].y});
        }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(float)), _vertices.data(),
                 GL_STREAM_DRAW);
    _uploadMs += msSince(t0);

    // Without the depth test the order of the quads alone decides what covers what. Culling is off
    // so that mirrored elements, whose corners run the other way, still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of 1 so that coverage adds up properly in the target: 0.5
    // over an empty pixel leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GlProgram& p = _shaders.get(ShaderLibrary::Kind::Ui);
    p.use();
    p.set("uScreen", glm::vec2(size));
    p.set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (size_t i = 0; i < _quads.size(); ++i) {
        const Quad& q = _quads[i];
        if (q.clipped) {
            // Scissor boxes count from the lower left.
            const glm::ivec2 lo = glm::ivec2(glm::floor(q.clipMin));
            const glm::ivec2 hi = glm::ivec2(glm::ceil(q.clipMax));
            glEnable(GL_SCISSOR_TEST);
            glScissor(origin.x + lo.x, origin.y + size.y - hi.y, std::max(hi.x - lo.x, 0),
                      std::max(hi.y - lo.y, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (q.effect) {
            // Drawn by the particle renderer with its own program and state; the UI's come back after.
            calls += _particles->drawUi(*q.effect, q.effectToScreen, size, q.color.a);
            // uScreen and uTex need no second setting, since uniform values stay with their
            // program.
            p.use();
            glBindVertexArray(_vao);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glActiveTexture(GL_TEXTURE0);
            continue;
        }
        p.set("uColor", q.color);
        p.set("uHasTex", q.texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, q.texture);
        p.set("uUvRect", q.uvRect);
        // Edge lengths rather than coordinate differences, so a turned element keeps its true
        // width and height.
        const glm::vec2 sizePx(glm::length(q.corners[1] - q.corners[0]),
                               glm::length(q.corners[3] - q.corners[0]));
        p.set("uSizePx", sizePx);
        // Capped at half the shorter side, where the corners meet: a radius of 30 on an 80 by 40
        // quad becomes 20.
        p.set("uRadiusPx", std::min(q.radiusPx, 0.5f * std::min(sizePx.x, sizePx.y)));
        p.set("uFill", q.fill);
        p.set("uFillAmount", q.fillAmount);
        p.set("uFillOrigin", q.fillOrigin);
        p.set("uClockwise", q.clockwise ? 1 : 0);
        glDrawArrays(GL_TRIANGLE_STRIP, GLint(i * 4), 4);
        ++calls;
    }
    glBindVertexArray(0);
    // A scissor box left on by the last clipped quad would also cut whatever is drawn or cleared
    // next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

} // namespace render
