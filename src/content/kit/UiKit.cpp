/*
 * Builds the shared UI pieces out of scene nodes, images and labels, with SceneKit doing the basic
 * placement and IconPainter painting the pictures. Plates and cards share one scheme: a root node
 * grown to hold the soft shadow, then a child inset by the same margin that brings back the
 * visible size. A key is a plate with a button, and a dialog is a canvas with a backdrop and a
 * card. Content laid on a plate goes through onFace, which also registers it with the plate's
 * sink. Nothing is kept between calls; the returned structs hold plain pointers to nodes and
 * components of the scene.
 */
#include "content/kit/UiKit.h"

#include <algorithm>

#include "content/kit/ButtonSink.h"
#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// Blends towards white at the colour's own alpha, so k changes the tone but not the opacity.
Color lighter(Color c, float k) {
    return Color::lerp(c, Color(1.f, 1.f, 1.f, c.a), k);
}

/// A node placed as asked, grown by `grow` on every side.
Node& placed(engine::Scene& s, const std::string& name, Node* parent, const UiKit::Place& p, float grow) {
    // Growing a node about its pivot would shift the visible part unless the pivot is in the
    // middle, so the offset makes up for it. With pivot (0.5, 1) and grow 30 the node gets 60
    // taller and moves up by 30, which leaves the visible top edge exactly where it was asked for.
    return SceneKit::uiNode(s, name, parent, p.anchor, p.anchor, p.pivot, p.size + Vec2(2.f * grow),
                            p.offset + (p.pivot - Vec2(0.5f)) * Vec2(2.f * grow));
}

// `size` is the visible size, not that of the already grown node; the painter is given the margin
// separately.
ui::Image& shadowImage(Node& n, Vec2 size, float radius, float drop) {
    auto& img = n.addComponent<ui::Image>();
    img.sprite = IconPainter::shadow(size.x, size.y, radius, UiKit::shadowMargin, 22.f, drop);
    img.color = Color(1.f, 1.f, 1.f, 0.34f);
    // The shadow reaches past the visible shape, and a tap out there must not count as a hit.
    img.raycastTarget = false;
    return img;
}

} // namespace

Color UiKit::deep(Color c, float k) {
    return SceneKit::scaled(c, k);
}

Node& UiKit::canvas(engine::Scene& s, const std::string& name, int sortOrder) {
    Node& root = s.createNode(name);
    auto& c = root.addComponent<ui::Canvas>();
    c.sortOrder = sortOrder;
    c.matchWidthOrHeight = 0.f;
    root.addComponent<ui::RectTransform>().setStretch();
    return root;
}

Node& UiKit::backdrop(engine::Scene& s, Node* parent, Color color) {
    Node& n = SceneKit::fill(s, "backdrop", parent);
    SceneKit::roundedImage(n, color, 0.f, true);
    return n;
}

UiKit::Plate UiKit::plate(engine::Scene& s, const std::string& name, Node* parent, const Place& place,
                          Color color, float radius) {
    Plate p;
    p.root = &placed(s, name, parent, place, shadowMargin);
    shadowImage(*p.root, place.size, radius, 10.f);
    // The inset undoes the growth made by placed(), so the face has the requested size again.
    p.face = &SceneKit::fill(s, "face", p.root, shadowMargin);
    p.lip = &SceneKit::roundedImage(*p.face, deep(color), radius, true);
    // Stretched over the face but 12 units shorter and held at the upper edge, so the lip's image
    // shows as a strip along the bottom.
    Node& top = SceneKit::uiNode(s, "top", p.face, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -lipHeight});
    p.top = &SceneKit::roundedImage(top, Color::white(), radius);
    // The colour lives in the gradient picture while the image's own colour stays white, which
    // leaves that colour free for tints.
    p.top->sprite = IconPainter::gradient(lighter(color, 0.28f), color);
    // A soft sheen over the upper part of the top.
    const float inset = std::min(radius * 0.5f, 18.f) + 6.f;
    // The sheen is pulled in at the sides and its corners shrink by the same amount. For radius 34
    // the inset is 17 + 6 = 23, so the corner radius becomes 11; from radius 36 on the inset stays
    // at 24, and the corner never goes below 4.
    Node& sheen = SceneKit::uiNode(s, "sheen", &top, {0.f, 0.55f}, {1.f, 1.f}, {0.5f, 1.f},
                                   {-2.f * inset, -8.f}, {0.f, -6.f});
    SceneKit::roundedImage(sheen, Color(1.f, 1.f, 1.f, 0.2f), std::max(radius - inset, 4.f));
    p.sink = &p.root->addComponent<ButtonSink>();
    p.sink->lip = *p.lip;
    p.sink->lipColor = p.lip->color;
    // 9 of the lip's 12 units, so the travel is shorter than the lip is high.
    p.sink->depth = lipHeight * 0.75f;
    p.sink->add(top);
    return p;
}

UiKit::Key UiKit::key(engine::Scene& s, const std::string& name, Node* parent, const Place& place,
                      Color color, float radius, const std::string& text, float fontSize) {
    Key k;
    k.plate = plate(s, name, parent, place, color, radius);
    k.root = k.plate.root;
    k.button = &k.root->addComponent<ui::Button>();
    // The root's own image is the shadow, so the tint has to be pointed at the coloured top.
    k.button->targetGraphic = *k.plate.top;
    k.button->pressedColor = Color(0.86f, 0.84f, 0.84f, 1.f);
    k.button->disabledColor = Color(0.74f, 0.72f, 0.72f, 1.f);
    // plate() leaves the sink without a button; this link is what ties it to the key's presses.
    k.plate.sink->button = *k.button;
    if (!text.empty()) {
        // The inset is the total taken off both sides together: a 560 by 160 key has a top of 560
        // by 148 and a label of 524 by 128.
        Node& label = onFace(s, "label", k.plate, {0.f, 0.f}, {1.f, 1.f}, {36.f, 20.f});
        k.label =
            &displayLabel(label, text, fontSize,
                          Color(deep(color, 0.45f).r, deep(color, 0.45f).g, deep(color, 0.45f).b, 0.85f));
    }
    return k;
}

Node& UiKit::onFace(engine::Scene& s, const std::string& name, const Plate& p, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 inset, Vec2 offset) {
    // The face spans the root less the shadow's margin, and its top sits a lip above its bottom.
    auto* rootRt = p.root->getComponent<ui::RectTransform>();
    // sizeDelta is the real size only because placed() gives the root a single anchor point; on a
    // stretched root it would be a difference.
    const Vec2 faceSize = rootRt->sizeDelta - Vec2(2.f * shadowMargin);
    const Vec2 topSize(faceSize.x, faceSize.y - lipHeight);
    Node& n = s.createNode(name, p.root);
    auto& rt = n.addComponent<ui::RectTransform>();
    // Anchored to the root's centre with a size worked out once, so the piece does not follow a
    // later resize of the plate.
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.pivot = {0.5f, 0.5f};
    // Example: on a 700 by 130 plate the top is 700 by 118. Anchors (0, 0) to (0, 1) with inset
    // (-90, 24) give a span of no width and a size of 90 by 94, so a negative inset sets a width
    // outright. With offset (70, 0) the centre lands at (-280, 6).
    const Vec2 lo = anchorMin * topSize, hi = anchorMax * topSize;
    // An inset larger than the span ends in a zero size rather than a negative one.
    rt.sizeDelta = glm::max(hi - lo - inset, Vec2(0.f));
    // Centre of the span, from the root's centre (the top is raised by half the lip).
    const Vec2 centre = 0.5f * (lo + hi) - 0.5f * topSize + Vec2(0.f, 0.5f * lipHeight) + offset;
    n.setLocalPosition({centre.x, centre.y, 0.f});
    p.sink->add(n);
    return n;
}

Node& UiKit::faceIcon(engine::Scene& s, const std::string& name, const Plate& p, IconPainter::Icon icon,
                      Vec2 anchorMin, Vec2 anchorMax, Vec2 inset, Vec2 offset) {
    Node& n = onFace(s, name, p, anchorMin, anchorMax, inset, offset);
    const Vec2 size = n.getComponent<ui::RectTransform>()->sizeDelta;
    auto& img = n.addComponent<ui::Image>();
    // Painted at the longer side of the span, with a floor of 8 pixels for spans that came out
    // tiny or empty.
    img.sprite = IconPainter::icon(icon, std::max(8, int(std::max(size.x, size.y))));
    img.preserveAspect = true;
    img.raycastTarget = false;
    return n;
}

UiKit::Dialog UiKit::dialog(engine::Scene& s, const std::string& name, int sortOrder, const Place& place,
                            Color border, Color face, Color dim, float borderWidth) {
    Dialog d;
    d.root = &canvas(s, name, sortOrder);
    d.root->addComponent<ui::Modal>();
    // Made before the card, so it is the earlier sibling and is drawn behind it.
    backdrop(s, d.root, dim);
    d.card = card(s, "card", d.root, place, border, face, 56.f, borderWidth);
    // Put on the card's root and not on the canvas, so the backdrop stays out of the effect.
    d.card.root->addComponent<PopIn>().from = 0.6f;
    return d;
}

ui::Text& UiKit::displayLabel(Node& n, const std::string& text, float size, Color ink) {
    // The outline grows with the text but keeps at least 3 units: size 64 gets 4.48, size 40 would
    // get 2.8 and gets 3.
    ui::Text& t = SceneKit::label(n, text, size, Color::white(), true, ink, std::max(3.f, size * 0.07f));
    t.face = ui::Text::Face::Display;
    t.bestFit = true;
    t.minFontSize = size * 0.4f;
    return t;
}

ui::Text& UiKit::heading(engine::Scene& s, Node& face, const std::string& text, float size, Color color,
                         float top, float width) {
    Node& n = SceneKit::uiNode(s, "title", &face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {width, size * 1.5f},
                               {0.f, -top});
    ui::Text& t = displayLabel(n, text, size, Color::white());
    // Recolours only the letters; the white outline passed as ink stays and becomes the rim.
    t.color = color;
    return t;
}

ui::Text& UiKit::bodyLabel(Node& n, const std::string& text, float size, Color color) {
    ui::Text& t = SceneKit::label(n, text, size, color, false, Color::clear(), 0.f);
    t.bestFit = true;
    t.minFontSize = size * 0.5f;
    return t;
}

UiKit::Card UiKit::card(engine::Scene& s, const std::string& name, Node* parent, const Place& place,
                        Color border, Color face, float radius, float borderWidth) {
    Card c;
    c.root = &placed(s, name, parent, place, shadowMargin);
    shadowImage(*c.root, place.size, radius, 14.f);
    c.border = &SceneKit::fill(s, "border", c.root, shadowMargin);
    // The card catches pointers, so taps on it do not fall through to the game.
    SceneKit::roundedImage(*c.border, border, radius, true);
    // The corner radius drops by the border's width to keep both curves concentric: 56 outside
    // with a border of 12 gives 44 inside. A border wider than the radius gives square corners.
    c.face = &SceneKit::fill(s, "face", c.border, borderWidth);
    SceneKit::roundedImage(*c.face, face, std::max(radius - borderWidth, 0.f));
    return c;
}

Node& UiKit::icon(engine::Scene& s, const std::string& name, Node* parent, IconPainter::Icon icon,
                  const Place& p) {
    Node& n = SceneKit::uiNode(s, name, parent, p.anchor, p.anchor, p.pivot, p.size, p.offset);
    auto& img = n.addComponent<ui::Image>();
    img.sprite = IconPainter::icon(icon, int(std::max(p.size.x, p.size.y)));
    img.preserveAspect = true;
    img.raycastTarget = false;
    return n;
}

UiKit::Bar UiKit::bar(engine::Scene& s, const std::string& name, Node* parent, const Place& place,
                      Color fill) {
    Bar b;
    // Half the height makes round ends, and each inner layer takes its own inset off the radius: a
    // bar 60 high has 30, 24 and 21. The height has to exceed 18 for the innermost radius to stay
    // positive.
    const float r = place.size.y * 0.5f;
    b.root =
        &SceneKit::uiNode(s, name, parent, place.anchor, place.anchor, place.pivot, place.size, place.offset);
    SceneKit::roundedImage(*b.root, Color(0.42f, 0.2f, 0.14f, 0.45f), r);
    Node& well = SceneKit::fill(s, "well", b.root, 6.f);
    SceneKit::roundedImage(well, Color(1.f, 0.95f, 0.9f, 0.9f), r - 6.f);
    b.fillNode = &SceneKit::fill(s, "fill", b.root, 9.f);
    b.fill = &SceneKit::roundedImage(*b.fillNode, Color::white(), r - 9.f);
    b.fill->sprite = IconPainter::gradient(lighter(fill, 0.35f), fill);
    b.fill->type = ui::Image::Type::Filled;
    b.fill->fillMethod = ui::Image::FillMethod::Horizontal;
    // Starts empty; the owner moves it through setFillAmount on the returned image.
    b.fill->setFillAmount(0.f);
    return b;
}

} // namespace content
