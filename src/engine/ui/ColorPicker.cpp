/*
 * Keeps a colour as hue, saturation, value and alpha, and lets the player pick it from a square
 * and a bar. A press decides which part the pointer works on; that choice stays until the pointer
 * goes up, and pick() turns each position into fractions of that part. Changes from picking,
 * setColor() and setHsv() all end in changed(), which redraws the handles and tints before it
 * tells the listeners. build() makes the nodes and the shared gradient pictures.
 */
#include "engine/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Node.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

float clamp01(float x) {
    // NaN is caught first because std::clamp would pass it through, and it would then stay in the
    // stored colour.
    return std::isnan(x) ? 0.f : std::clamp(x, 0.f, 1.f);
}

/// A picture of `width` x `height` pixels, each the colour `at` gives for its place (0..1 across,
/// 0..1 up from the bottom row).
template <class Fn>
std::shared_ptr<Sprite> picture(int width, int height, Fn at) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 makes the outer pixels land exactly on 0 and 1; a picture one
            // pixel wide would divide by zero, so it uses 0.
            const float u = width > 1 ? float(x) / float(width - 1) : 0.f;
            // Row 0 is the top of the image while v counts from the bottom, hence the flip: of 64
            // rows, row 0 gives v = 1 and row 63 gives v = 0.
            const float v = height > 1 ? 1.f - float(y) / float(height - 1) : 0.f;
            const Color c = at(u, v);
            uint8_t* p = image.pixel(x, y);
            p[0] = uint8_t(std::lround(c.r * 255.f));
            p[1] = uint8_t(std::lround(c.g * 255.f));
            p[2] = uint8_t(std::lround(c.b * 255.f));
            p[3] = uint8_t(std::lround(c.a * 255.f));
        }
    return std::make_shared<Sprite>(std::make_shared<Texture>(std::move(image)));
}

// The square is the pure hue under white fading out to the right (saturation) under black fading in
// downwards (value): hue * s * v + white * (1 - s) * v, as the colour it picks.
const std::shared_ptr<Sprite>& whiteFade() {
    // Made on the first call and then shared by every picker. One row is enough because the fade
    // changes only across.
    static const auto s = picture(64, 1, [](float u, float) { return Color(1.f, 1.f, 1.f, 1.f - u); });
    return s;
}
const std::shared_ptr<Sprite>& blackFade() {
    static const auto s = picture(1, 64, [](float, float v) { return Color(0.f, 0.f, 0.f, 1.f - v); });
    return s;
}
const std::shared_ptr<Sprite>& hues() {
    // The factor keeps the hue of the top row just below a full turn.
    static const auto s =
        picture(1, 180, [](float, float v) { return Color::fromHsv(v * (1.f - 1e-6f), 1.f, 1.f); });
    return s;
}

Node& part(Scene& scene, Node& parent, const char* name, Vec2 anchor, Vec2 size) {
    Node& n = scene.createNode(name, &parent);
    n.addComponent<RectTransform>().setFixed(anchor, size);
    return n;
}

Image& picture(Node& n, const std::shared_ptr<Sprite>& sprite, bool catches) {
    Image& image = n.addComponent<Image>();
    image.sprite = sprite;
    image.raycastTarget = catches;
    return image;
}

/// A round handle: a white ring round a disc that shows a colour.
Node& handle(Scene& scene, Node& parent, const char* name, Vec2 size) {
    Node& ring = part(scene, parent, name, {0.5f, 0.5f}, size);
    Image& outer = picture(ring, nullptr, false);
    outer.cornerRadius = 0.5f * std::min(size.x, size.y);
    // The disc is 10 smaller than the ring, which leaves a rim of 5 on each side: a ring of 40 has
    // radius 20, its disc 30 and radius 15.
    Node& fill = part(scene, ring, "fill", {0.5f, 0.5f}, size - Vec2(10.f));
    Image& inner = picture(fill, nullptr, false);
    inner.cornerRadius = 0.5f * std::min(size.x, size.y) - 5.f;
    return ring;
}

void placeAt(Node* n, Vec2 anchor) {
    if (!n)
        return;
    if (auto* rt = n->getComponent<RectTransform>()) {
        // Both anchors meet in one point, so the handle sits at that fraction of its parent:
        // saturation 0.25 and value 0.5 put it a quarter across and halfway up. The local x and y
        // are zeroed so that no old offset is added; z is kept.
        rt->anchorMin = rt->anchorMax = anchor;
        n->setLocalPosition({0.f, 0.f, n->localPosition().z});
    }
}

void tintFill(Node* n, const Color& c) {
    if (!n)
        return;
    // The handle's disc when it has one, else its own picture.
    Node* target = n->childCount() > 0 ? &n->child(0) : n;
    if (auto* image = target->getComponent<Image>())
        image->color = c;
}

} // namespace

Color ColorPicker::color() const {
    return Color::fromHsv(_h, _s, _v, _a);
}

void ColorPicker::setColor(const Color& c) {
    const glm::vec3 hsv = c.toHsv();
    // Grey and black carry no hue (black no saturation either): keep what the picker shows.
    if (hsv.y > 0.f && hsv.z > 0.f)
        _h = clamp01(hsv.x);
    // Setting black after a red therefore changes only the value (and alpha): the handle drops to
    // the bottom edge instead of jumping to a corner, and raising the value again brings the red
    // back.
    if (hsv.z > 0.f)
        _s = clamp01(hsv.y);
    _v = clamp01(hsv.z);
    _a = clamp01(c.a);
    changed();
}

void ColorPicker::setHsv(float hue, float saturation, float value) {
    _h = clamp01(hue);
    _s = clamp01(saturation);
    _v = clamp01(value);
    changed();
}

void ColorPicker::changed() {
    show();
    const Color c = color();
    // A copy is walked so that a listener may add or remove listeners. The colour is also taken
    // once, so each listener in this round gets the same one.
    const auto listeners = onColorChanged;
    for (const auto& fn : listeners)
        if (fn)
            fn(c);
}

void ColorPicker::show() {
    if (svArea)
        if (auto* image = svArea->getComponent<Image>())
            image->color = Color::fromHsv(_h, 1.f, 1.f);
    // The anchors are the stored fractions themselves, the reverse of what pick() does, so a
    // handle lands where the pointer picked.
    placeAt(svHandle.get(), {_s, _v});
    placeAt(hueHandle.get(), {0.5f, _h});
    tintFill(svHandle.get(), Color::fromHsv(_h, _s, _v));
    tintFill(hueHandle.get(), Color::fromHsv(_h, 1.f, 1.f));
    if (swatch)
        if (auto* image = swatch->getComponent<Image>())
            image->color = color();
}

void ColorPicker::onPointerDown(const PointerEvent& event) {
    const Vec2 screen = scene().screen().size();
    // The part is chosen anew for each press, the square first. A press on neither leaves None,
    // and pick() then ignores the whole drag.
    _part = Part::None;
    if (svArea)
        if (const auto e = UiLayout::element(*svArea, screen); e && e->contains(event.position))
            _part = Part::Square;
    if (_part == Part::None && hueBar)
        if (const auto e = UiLayout::element(*hueBar, screen); e && e->contains(event.position))
            _part = Part::Bar;
    pick(event.position);
}

void ColorPicker::onDrag(const PointerEvent& event) {
    pick(event.position);
}

void ColorPicker::onPointerUp(const PointerEvent&) {
    _part = Part::None;
}

void ColorPicker::pick(Vec2 screenPoint) {
    Node* target = _part == Part::Square ? svArea.get() : _part == Part::Bar ? hueBar.get() : nullptr;
    if (!target)
        return;
    const auto e = UiLayout::element(*target, scene().screen().size());
    if (!e)
        return;
    const Vec2 size = e->rectMax - e->rectMin;
    // A part squeezed to nothing has no fractions to pick, and the division below would fail.
    if (size.x <= 0.f || size.y <= 0.f)
        return;
    // With a left edge at -200 and a width of 400, local x = 100 gives 0.75. A finger outside, at
    // x = 260, gives 1.15, which is clamped to 1; that is how a drag keeps picking at the nearest
    // edge.
    const Vec2 f = (e->toLocal(screenPoint) - e->rectMin) / size;
    if (_part == Part::Square) {
        _s = clamp01(f.x);
        _v = clamp01(f.y);
    } else {
        _h = clamp01(f.y);
    }
    changed();
}

ColorPicker& ColorPicker::build(Node& node, float size) {
    Scene& scene = node.scene();
    // A size of 400 gives a bar of 48 and a gap of 32, so the whole picker is 480 x 400.
    const float bar = std::round(size * 0.12f);
    const float gap = std::round(size * 0.08f);
    if (auto* rt = node.getComponent<RectTransform>(); !rt)
        node.addComponent<RectTransform>().sizeDelta = {size + gap + bar, size};
    Node& root = part(scene, node, "picker", {0.5f, 0.5f}, {size + gap + bar, size});

    // Anchor and pivot both lie on the left edge, and for the hue bar on the right edge, so the
    // gap is simply the width left between them.
    Node& square = part(scene, root, "square", {0.f, 0.5f}, {size, size});
    square.getComponent<RectTransform>()->pivot = {0.f, 0.5f};
    picture(square, nullptr, true).cornerRadius = 0.f;
    // White has to lie beneath black: the other way round, the bottom left corner would show white
    // although its value is 0.
    Node& white = part(scene, square, "saturation", {0.5f, 0.5f}, {0.f, 0.f});
    white.getComponent<RectTransform>()->setStretch();
    picture(white, whiteFade(), false);
    Node& black = part(scene, square, "value", {0.5f, 0.5f}, {0.f, 0.f});
    black.getComponent<RectTransform>()->setStretch();
    picture(black, blackFade(), false);

    Node& hueNode = part(scene, root, "hue", {1.f, 0.5f}, {bar, size});
    hueNode.getComponent<RectTransform>()->pivot = {1.f, 0.5f};
    picture(hueNode, hues(), true).cornerRadius = 0.25f * bar;

    ColorPicker& picker = node.addComponent<ColorPicker>();
    picker.svArea = square;
    picker.hueBar = hueNode;
    // Handles must be children of their part, since placeAt() sets anchors as fractions of the
    // parent.
    picker.svHandle = handle(scene, square, "handle", Vec2(std::round(size * 0.1f)));
    picker.hueHandle = handle(scene, hueNode, "handle", {bar + 16.f, std::round(bar * 0.55f)});
    // handle() rounds by the shorter side; these radii replace that so the handle follows the
    // corners of the bar, with the fill again 5 less than the rim.
    picker.hueHandle->getComponent<Image>()->cornerRadius = 0.25f * bar;
    picker.hueHandle->child(0).getComponent<Image>()->cornerRadius = 0.25f * bar - 5.f;
    // Handles and tints match the starting colour at once, without waiting for start().
    picker.show();
    return picker;
}

} // namespace engine::ui
