/*
 * Builds the gallery's canvas: a backdrop, a card with a masked scroll view, a notice for an empty
 * list, a title and a back key, plus a separate thumbnail template. The caller fills the container
 * with copies of the template; the grid places them and sets the content's height, which the
 * scroll view then moves behind the mask. The order of creation is part of the contract, because
 * children are found by index. No press handlers are attached here.
 */
#include "content/panels/GalleryPanel.h"

#include "content/kit/ButtonSink.h"
#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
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

// Also places the title ribbon: its centre lies 250 - 60 = 190 units below the top edge and it is
// 110 high, so it ends at 245, 5 units above the card.
constexpr float kTop = 250.f;   // room above the card for the counters and the title
constexpr float kBottom = 60.f; // below the card
constexpr float kSide = 40.f;
constexpr float kSpacing = 34.f;
constexpr float kPad = 28.f;

/// The thumbnail: a white frame (child 0) and the picture (child 1), pressable.
Node& thumbnail(engine::Scene& s) {
    // The shadow is drawn by the template's own node, so frame and picture lie over it as
    // children. With a cell of 284 the frame is inset by 12 on each side to 260, the same size the
    // shadow is made for, and the picture by 24 to 236.
    Node& t = s.createTemplate("galleryItem");
    t.addComponent<ui::RectTransform>().setFixed({0.f, 1.f}, {GalleryPanel::cell, GalleryPanel::cell});
    const float inset = 12.f;
    auto& shadow = t.addComponent<ui::Image>();
    shadow.sprite = IconPainter::shadow(GalleryPanel::cell - 2.f * inset, GalleryPanel::cell - 2.f * inset,
                                        34.f, inset, 12.f, 6.f);
    shadow.color = Color(1.f, 1.f, 1.f, 0.35f);
    // The shadow ignores presses, so the margin around the frame does not catch them.
    shadow.raycastTarget = false;
    Node& frame = SceneKit::fill(s, "frame", &t, inset);
    auto& frameImg = SceneKit::roundedImage(frame, Color::white(), 34.f, true);
    Node& picture = SceneKit::fill(s, "picture", &t, inset + 12.f);
    // Keeps the picture's proportions inside its square area, whatever shape it has.
    SceneKit::roundedImage(picture, engine::Color::white(), 24.f).preserveAspect = true;
    auto& b = t.addComponent<ui::Button>();
    b.targetGraphic = frameImg;
    b.pressedColor = Color(0.9f, 0.88f, 0.86f, 1.f);
    auto& sink = t.addComponent<ButtonSink>();
    sink.button = b;
    sink.depth = 6.f;
    // Frame and picture are both given to the sink so they go down together; the shadow is left
    // out. The frame must be created before the picture to keep their child indices.
    sink.add(frame);
    sink.add(picture);
    return t;
}

} // namespace

GalleryPanel::Handles GalleryPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "galleryPanel", sortOrder);
    h.root = &root;
    // Child 0: the backdrop, a warm wall; child 1: the card with the list.
    UiKit::backdrop(s, &root, Color(0.99f, 0.8f, 0.72f, 1.f));

    UiKit::Card card =
        UiKit::card(s, "card", &root, Place({0.5f, 0.5f}, {1080.f - 2.f * kSide, 1920.f - kTop - kBottom}),
                    Palette::pink, Palette::cream);
    // The card was made for a 1080 by 1920 canvas; stretching its anchors lets it follow other
    // sizes. The root is larger than the visible face by the shadow margin on every side, hence
    // the two margins added back to each dimension.
    auto* crt = card.root->getComponent<ui::RectTransform>();
    crt->anchorMin = {0.f, 0.f};
    crt->anchorMax = {1.f, 1.f};
    crt->sizeDelta = {-2.f * kSide + 2.f * UiKit::shadowMargin,
                      -(kTop + kBottom) + 2.f * UiKit::shadowMargin};
    // Shifts the centre to allow for unequal room above and below: 0.5 * (60 - 250) = -95. On a
    // height of 1920 the face is 1610 high, from 60 above the bottom to 250 below the top.
    card.root->setLocalPosition({0.f, 0.5f * (kBottom - kTop), 0.f});

    Node& view = SceneKit::fill(s, "viewport", card.face, 8.f);
    SceneKit::roundedImage(view, Color::clear(), 0.f, true);
    view.addComponent<ui::RectMask>();
    // Starts with no height and hangs from the viewport's top edge, so it grows downwards as the
    // grid adds rows.
    Node& content =
        SceneKit::uiNode(s, "galleryItemContainer", &view, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f});
    auto& grid = content.addComponent<ui::GridLayout>();
    // Three columns take 3 * 284 + 2 * 34 + 2 * 28 = 976 units, which fits the 984 left inside a
    // 1000-unit face after the viewport's inset of 8 a side. A larger cell, gap or padding has
    // just 8 units to spare. Five thumbnails make two rows: 2 * 284 + 34 + 56 = 658 high.
    grid.columns = 3;
    grid.cellSize = {cell, cell};
    grid.spacing = {kSpacing, kSpacing};
    grid.paddingLeft = grid.paddingRight = kPad;
    grid.paddingTop = grid.paddingBottom = kPad;
    grid.centerColumns = true;
    grid.fitHeight = true;
    h.scroll = &view.addComponent<ui::ScrollView>();
    h.scroll->content = content;
    h.galleryItemContainer = &content;

    // Child 2: the notice of an empty gallery.
    Node& notice = SceneKit::uiNode(s, "emptyNotice", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {820.f, 600.f}, {0.f, -40.f});
    Node& badge =
        SceneKit::uiNode(s, "badge", &notice, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {220.f, 220.f});
    SceneKit::roundedImage(badge, Palette::pink, 110.f);
    UiKit::icon(s, "icon", &badge, Icon::Gallery, Place({0.5f, 0.5f}, {150.f, 150.f}));
    Node& noticeTitle = SceneKit::uiNode(s, "title", &notice, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f},
                                         {0.f, 120.f}, {0.f, -250.f});
    auto& noticeLine = UiKit::displayLabel(noticeTitle, texts.text("gallery.empty"), 76.f, Color::white());
    noticeLine.color = Palette::pinkDeep;
    Node& noticeText = SceneKit::uiNode(s, "hint", &notice, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f},
                                        {-80.f, 200.f}, {0.f, 20.f});
    UiKit::bodyLabel(noticeText, texts.text("gallery.emptyHint"), 48.f, Palette::ink);
    // Created right after the card and before the title, which keeps it at index 2; a new child of
    // the root belongs after it.
    notice.setActive(false);
    h.emptyNotice = &notice;

    // The title ribbon above the card, and back on its left.
    UiKit::Plate title =
        UiKit::plate(s, "title", &root, Place({0.5f, 1.f}, {440.f, 110.f}, {0.f, -kTop + 60.f}, {0.5f, 0.5f}),
                     Palette::pink, 55.f);
    UiKit::displayLabel(UiKit::onFace(s, "text", title, {0.f, 0.f}, {1.f, 1.f}, {60.f, 16.f}),
                        texts.text("gallery.title"), 70.f, UiKit::deep(Palette::pink, 0.45f));
    UiKit::Key back = UiKit::key(
        s, "backBtn", &root, Place({0.f, 1.f}, {116.f, 116.f}, {40.f, -kTop + 118.f}), Palette::sky, 58.f);
    UiKit::faceIcon(s, "icon", back.plate, Icon::Back, {0.f, 0.f}, {1.f, 1.f}, {30.f, 30.f});
    h.backBtn = back.button;

    // The template is made in the scene, not under this panel's root, so it does not count among
    // the root's children.
    h.galleryItemTemplate = &thumbnail(s);
    root.setActive(false);
    return h;
}

} // namespace content
