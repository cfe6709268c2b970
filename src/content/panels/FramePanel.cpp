#include "content/panels/FramePanel.h"

#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using Icon = IconPainter::Icon;

namespace {

constexpr float kAwning = 58.f;
constexpr int kStripes = 12;

/// The awning: alternating pink and cream stripes with a scalloped edge.
void awning(engine::Scene& s, Node& root, std::vector<engine::ui::Image*>& accents) {
    Node& strip =
        SceneKit::uiNode(s, "awning", &root, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, kAwning + 40.f});
    const float w = 1080.f / float(kStripes);
    // Its shadow on the wall, then the stripes and their scallops.
    Node& shade =
        SceneKit::uiNode(s, "shade", &strip, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 1.f}, {0.f, 34.f}, {0.f, 30.f});
    SceneKit::roundedImage(shade, Color(0.3f, 0.12f, 0.06f, 0.12f), 17.f);
    for (int k = 0; k < kStripes; ++k) {
        const Color c = k % 2 == 0 ? Palette::pink : Palette::cream;
        const float x = (float(k) + 0.5f) * w;
        Node& band = SceneKit::uiNode(s, "stripe", &strip, {0.f, 1.f}, {0.f, 1.f}, {0.5f, 1.f},
                                      {w + 0.5f, kAwning}, {x, 0.f});
        auto& bandImage = SceneKit::roundedImage(band, c, 0.f);
        Node& scallop = SceneKit::uiNode(s, "scallop", &strip, {0.f, 0.f}, {0.f, 0.f}, {0.5f, 0.5f},
                                         {w, w * 0.72f}, {x, 40.f});
        auto& scallopImage = SceneKit::roundedImage(scallop, c, w * 0.36f);
        if (k % 2 == 0) {
            accents.push_back(&bandImage);
            accents.push_back(&scallopImage);
        }
    }
}

/// A balance pill: the label sits on the pill's own node; the icon overlaps its left end.
engine::ui::Text& counter(engine::Scene& s, Node& root, const char* name, Vec2 anchor, Vec2 offset, Icon icon,
                          Node*& pillOut, Node*& iconOut) {
    const Vec2 size(250.f, 80.f);
    Node& pill = SceneKit::uiNode(s, name, &root, anchor, anchor, anchor, size, offset);
    SceneKit::roundedImage(pill, Palette::cream, size.y * 0.5f);
    auto& t = UiKit::displayLabel(pill, "0", 54.f, Color::clear());
    t.color = Palette::ink;
    t.minFontSize = 28.f;
    // The icon sits on the pill's left end (a child, so it is drawn over it).
    iconOut = &UiKit::icon(s, "icon", &pill, icon,
                           UiKit::Place({0.f, 0.5f}, {100.f, 100.f}, {0.f, 2.f}, {0.5f, 0.5f}));
    pillOut = &pill;
    return t;
}

} // namespace

FramePanel::Handles FramePanel::build(engine::Scene& s) {
    Handles h;
    h.root = &UiKit::canvas(s, "framePanel", sortOrder);
    awning(s, *h.root, h.accents);
    h.moneyLabel = &counter(s, *h.root, "moneyCounter", {0.f, 1.f}, {84.f, -kAwning - 30.f}, Icon::Coin,
                            h.moneyCounter, h.coinIcon);
    h.gemLabel = &counter(s, *h.root, "gemCounter", {1.f, 1.f}, {-32.f, -kAwning - 30.f}, Icon::Gem,
                          h.gemCounter, h.gemIcon);
    return h;
}

} // namespace content
