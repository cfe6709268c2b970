/*
 * Builds the result card and its two choice keys once, hidden, and returns pointers for the caller
 * to fill in and show. Stars, picture, percentage and ribbon hang from the card, while the choice
 * keys hang from the canvas beside it. Both keys come from choice(), which differs by whether a
 * video icon and a badge are wanted. Amounts and the match label start as placeholders, so the
 * caller should set them before it activates the root.
 */
#include "content/panels/MatchPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;
namespace ui = engine::ui;

namespace {

/// A choice key: an optional icon on the left, the caption over the amount (a coin before it).
struct Choice {
    UiKit::Key key;
    ui::Text* amount = nullptr;
};

// Lays out one key in two rows: the caption in the upper part of the face, the coin and amount in
// the lower half. The amount's text is returned beside the key because its figure changes with
// each result.
Choice choice(engine::Scene& s, const char* name, Node& root, const Place& place, Color color,
              const std::string& caption, bool video, const std::string& badge = {}) {
    Choice c;
    c.key = UiKit::key(s, name, &root, place, color, 52.f);
    const Color ink = UiKit::deep(color, 0.4f);
    // The video icon takes the left 26% of the face, and both rows then start where it ends.
    // Without it they span the full width.
    const float left = video ? 0.26f : 0.f;
    if (video) {
        UiKit::faceIcon(s, "video", c.key.plate, Icon::Video, {0.f, 0.f}, {0.26f, 1.f}, {20.f, 40.f},
                        {16.f, 0.f});
    }
    Node& title =
        UiKit::onFace(s, "caption", c.key.plate, {left, 0.48f}, {1.f, 1.f}, {48.f, 14.f}, {0.f, -6.f});
    c.key.label = &UiKit::displayLabel(title, caption, 60.f, ink);
    // The amount: the coin, then the figure.
    Node& row = UiKit::onFace(s, "amount", c.key.plate, {left, 0.f}, {1.f, 0.5f}, {48.f, 10.f}, {0.f, 8.f});
    Node& figure = SceneKit::uiNode(s, "figure", &row, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, 0.5f}, {170.f, 0.f},
                                    {-34.f, 0.f});
    // The figure starts 34 left of the row's centre and the coin ends 10 before that, so the coin
    // spans -102 to -44. Left alignment keeps the first character next to the coin however long
    // the amount grows.
    c.amount = &UiKit::displayLabel(figure, "+0", 54.f, ink);
    c.amount->alignment = ui::Text::Align::Left;
    UiKit::icon(s, "coin", &figure, Icon::Coin, Place({0.f, 0.5f}, {58.f, 58.f}, {-10.f, 0.f}, {1.f, 0.5f}));
    // An empty badge text, which is also the default, leaves the corner bare.
    if (!badge.empty()) {
        // The multiplier on the key's corner.
        Node& tag =
            UiKit::onFace(s, "badge", c.key.plate, {1.f, 1.f}, {1.f, 1.f}, {-130.f, -76.f}, {-30.f, 0.f});
        // The tilt is set on the outer node, so the rim, face and text turn together.
        tag.setLocalEulerAngles({0.f, 0.f, -8.f});
        SceneKit::roundedImage(tag, Palette::butterDeep, 38.f);
        // The inset of 5 matches the step in corner radius from 38 to 33, which keeps the rim the
        // same width all round.
        Node& inner = SceneKit::fill(s, "face", &tag, 5.f);
        SceneKit::roundedImage(inner, Palette::butter, 33.f).sprite =
            IconPainter::gradient(Color(1.f, 0.92f, 0.55f), Palette::butter);
        UiKit::displayLabel(SceneKit::fill(s, "text", &inner, 8.f), badge, 50.f,
                            UiKit::deep(Palette::butterDeep, 0.6f));
    }
    return c;
}

} // namespace

MatchPanel::Handles MatchPanel::build(engine::Scene& s, const game::config::StringTable& texts,
                                      bool chinese) {
    Handles h;
    Node& root = UiKit::canvas(s, "matchPanel", sortOrder);
    h.root = &root;
    UiKit::backdrop(s, &root, Color(0.22f, 0.09f, 0.06f, 0.32f));

    UiKit::Card card = UiKit::card(s, "card", &root, Place({0.5f, 0.5f}, {840.f, 960.f}, {0.f, 160.f}),
                                   Palette::pink, Palette::cream);
    Node& face = *card.face;

    // Stars: the middle one raised and larger.
    const float sizes[3] = {150.f, 184.f, 150.f};
    // Centres measured from the middle of the card's top edge. The middle star's centre is 25
    // higher, and with half of 184 above it its top is at -58, against -100 for the side stars.
    const Vec2 at[3] = {{-210.f, -175.f}, {0.f, -150.f}, {210.f, -175.f}};
    for (size_t k = 0; k < 3; ++k)
        h.stars[k] = StarSlot::build(s, "matchStar" + std::to_string(k), &face,
                                     Place({0.5f, 1.f}, {sizes[k], sizes[k]}, at[k], {0.5f, 0.5f}));

    // The target picture in a white frame.
    UiKit::Card frame = UiKit::card(s, "targetFrame", &face, Place({0.5f, 0.5f}, {330.f, 330.f}, {0.f, 10.f}),
                                    Palette::peach, Color::white(), 40.f, 10.f);
    Node& picture = SceneKit::fill(s, "matchTargetImg", frame.face, 10.f);
    h.matchTargetImg = &SceneKit::roundedImage(picture, Color::white(), 24.f);
    // The picture's frame is square, so this keeps a sprite of other proportions from being
    // stretched to fit.
    h.matchTargetImg->preserveAspect = true;

    // The percentage: the label over the bar.
    Node& label = SceneKit::uiNode(s, "matchLabel", &face, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f},
                                   {640.f, 100.f}, {0.f, 236.f});
    h.matchLabel = &UiKit::displayLabel(label, "", 80.f, UiKit::deep(Palette::pink, 0.45f));
    // Replaces the colours that displayLabel() chose: pink with a white outline reads on the cream
    // card.
    h.matchLabel->color = Palette::pink;
    h.matchLabel->outlineColor = Color::white();
    UiKit::Bar bar = UiKit::bar(s, "matchBar", &face,
                                Place({0.5f, 0.f}, {640.f, 68.f}, {0.f, 130.f}, {0.5f, 0.5f}), Palette::mint);
    // The fill is what the caller moves; the bar's frame stays as built.
    h.matchProgressBar = bar.fill;

    // The headline ribbon across the card's top edge.
    UiKit::Plate ribbon =
        UiKit::plate(s, "headline", card.root,
                     Place({0.5f, 1.f}, {560.f, 118.f}, {0.f, -UiKit::shadowMargin + 10.f}, {0.5f, 0.5f}),
                     Palette::pink, 59.f);
    // The ribbon's radius of 59 is half its height of 118, so its ends are full half circles, and
    // the inset of 60 in all keeps the text off them.
    UiKit::displayLabel(UiKit::onFace(s, "text", ribbon, {0.f, 0.f}, {1.f, 1.f}, {60.f, 16.f}),
                        texts.text("match.headline"), 72.f, UiKit::deep(Palette::pink, 0.45f));
    // Put on the card's root rather than the canvas, so the backdrop and the choice keys stay out
    // of the pop.
    card.root->addComponent<PopIn>().from = 0.6f;

    // The choices under the card.
    Choice triple = choice(s, "tripleBtn", root, Place({0.5f, 0.f}, {660.f, 200.f}, {0.f, 330.f}),
                           Palette::lilac, texts.text("match.decorate"), true, texts.text("match.triple"));
    // The Choice is a local value, but its pointers lead to components in the scene, so they
    // outlast this call.
    h.tripleBtn = triple.key.button;
    h.tripleCollectLabel = triple.amount;
    Choice plain = choice(s, "collectBtn", root, Place({0.5f, 0.f}, {500.f, 170.f}, {0.f, 120.f}),
                          Palette::mint, texts.text("match.collect"), false);
    h.collectBtn = plain.key.button;
    h.collectLabel = plain.amount;

    // Without this branch shareBtn and shareNode stay null, so callers must test them before use.
    if (chinese) {
        UiKit::Key share =
            UiKit::key(s, "shareBtn", card.root,
                       Place({1.f, 1.f}, {120.f, 120.f},
                             {-UiKit::shadowMargin - 6.f, -UiKit::shadowMargin - 6.f}, {0.5f, 0.5f}),
                       Palette::sky, 60.f);
        UiKit::faceIcon(s, "icon", share.plate, Icon::Share, {0.f, 0.f}, {1.f, 1.f}, {34.f, 34.f});
        Node& caption =
            UiKit::onFace(s, "caption", share.plate, {0.f, 0.f}, {1.f, 0.f}, {-40.f, -44.f}, {0.f, -40.f});
        SceneKit::roundedImage(caption, Palette::cream, 22.f);
        auto& t = UiKit::displayLabel(SceneKit::fill(s, "text", &caption, 6.f), texts.text("match.share"),
                                      30.f, Color::clear());
        t.color = Palette::ink;
        h.shareBtn = share.button;
        h.shareNode = share.root;
        // Hidden separately from the panel: activating the root does not bring the share key up,
        // shareNode has to be activated too.
        share.root->setActive(false);
    }
    // One call on the root later shows the backdrop, the card and both choices together.
    root.setActive(false);
    return h;
}

} // namespace content
