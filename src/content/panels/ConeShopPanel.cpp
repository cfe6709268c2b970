#include "content/panels/ConeShopPanel.h"

#include "content/kit/ButtonSink.h"
#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/ShowUnless.h"
#include "content/kit/UiKit.h"
#include "content/props/SceneEffects.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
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

constexpr float kHeader = 190.f;   // the close key and the title, centre below the top
constexpr float kTierY = 330.f;    // the tier's name, centre below the top
constexpr float kCardTop = 410.f;  // the card with the pages, below the top
constexpr float kCardH = 1030.f;   // its height
constexpr float kCell = 300.f;     // item spacing on a page
constexpr float kBuyY = 250.f;     // the buy key's centre above the bottom
constexpr float kCaptionY = 375.f; // the caption's foot above the bottom

// Each tier's colour, and the wells its cones stand in (the colours the cone lineup was made against).
constexpr Color kTierColors[ConeShopPanel::pages] = {
    {0.93f, 0.58f, 0.2f}, {0.27f, 0.6f, 0.96f}, {0.93f, 0.33f, 0.56f}, {0.62f, 0.38f, 0.95f}};
constexpr Color kWells[ConeShopPanel::pages] = {
    {1.f, 0.88f, 0.76f}, {0.87f, 0.93f, 1.f}, {1.f, 0.87f, 0.9f}, {0.93f, 0.88f, 1.f}};

/// One item: the card with the picture (child 0), the lock cover (1), the equipped mark (2) and the
/// owned mark (3).
ConeShopPanel::Item item(engine::Scene& s, Node& page, int id, const std::shared_ptr<engine::Sprite>& picture,
                         const std::string& equippedText) {
    ConeShopPanel::Item it;
    const int slot = id % ConeShopPanel::perPage;
    const float x = (float(slot % 3) - 1.f) * kCell, y = (1.f - float(slot / 3)) * kCell;
    const float size = ConeShopPanel::itemSize;
    Node& root = SceneKit::uiNode(s, "item" + std::to_string(id), &page, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {size, size}, {x, y + 24.f});
    it.root = &root;

    Node& card = SceneKit::fill(s, "card", &root, 0.f);
    auto& frame = SceneKit::roundedImage(card, Color::white(), 44.f, true);
    Node& well = SceneKit::fill(s, "well", &card, 12.f);
    SceneKit::roundedImage(well, kWells[id / ConeShopPanel::perPage], 34.f);
    Node& pic = SceneKit::fill(s, "picture", &card, 14.f);
    it.picture = &SceneKit::roundedImage(pic, Color::white(), 0.f);
    it.picture->sprite = picture;
    it.picture->preserveAspect = true;

    Node& lock = SceneKit::fill(s, "lock", &root, 0.f);
    SceneKit::roundedImage(lock, Color(0.3f, 0.18f, 0.34f, 0.42f), 44.f);
    UiKit::icon(s, "icon", &lock, Icon::Lock, Place({0.5f, 0.5f}, {118.f, 118.f}));
    it.lock = &lock;

    Node& equipped = SceneKit::uiNode(s, "equipped", &root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f},
                                      {196.f, 58.f}, {0.f, 16.f});
    SceneKit::roundedImage(equipped, Palette::mint, 29.f);
    Node& equippedLabel = SceneKit::fill(s, "text", &equipped, 7.f);
    UiKit::displayLabel(equippedLabel, equippedText, 38.f, UiKit::deep(Palette::mint, 0.45f));
    equipped.setActive(false);
    it.equipped = &equipped;

    Node& owned = UiKit::icon(s, "owned", &root, Icon::Check,
                              Place({1.f, 1.f}, {72.f, 72.f}, {-6.f, -6.f}, {1.f, 1.f}));
    owned.setActive(false);
    it.owned = &owned;

    auto& b = root.addComponent<ui::Button>();
    b.targetGraphic = frame;
    b.pressedColor = Color(0.9f, 0.88f, 0.86f, 1.f);
    auto& sink = root.addComponent<ButtonSink>();
    sink.button = b;
    sink.depth = 6.f;
    sink.add(card);
    it.button = &b;
    return it;
}

} // namespace

ConeShopPanel::Handles ConeShopPanel::build(engine::Scene& s, const game::config::StringTable& texts,
                                            const std::vector<std::shared_ptr<engine::Sprite>>& pictures) {
    Handles h;
    Node& root = UiKit::canvas(s, "coneShopPanel", sortOrder);
    root.addComponent<ui::Modal>();
    h.root = &root;
    // A warm wall, lighter towards the top.
    Node& wall = UiKit::backdrop(s, &root, Color::white());
    wall.getComponent<ui::Image>()->sprite =
        IconPainter::gradient(Color(1.f, 0.89f, 0.82f), Color(0.98f, 0.76f, 0.68f));

    for (int p = 0; p < pages; ++p) {
        const std::string key = "shop.tier" + std::to_string(p);
        h.tierColors.push_back(kTierColors[p]);
        h.tierNames.push_back(texts.text(key, "global"));
        h.tierNamesChinese.push_back(texts.text(key, "cn"));
    }

    // The header: close on the left, the title, the gem counter with its rewarded key on the right.
    UiKit::Key close = UiKit::key(
        s, "closeBtn", &root, Place({0.f, 1.f}, {116.f, 116.f}, {40.f, -kHeader + 58.f}), Palette::sky, 58.f);
    UiKit::faceIcon(s, "icon", close.plate, Icon::Back, {0.f, 0.f}, {1.f, 1.f}, {30.f, 30.f});
    h.closeBtn = close.button;
    UiKit::Plate title =
        UiKit::plate(s, "title", &root, Place({0.5f, 1.f}, {380.f, 106.f}, {-70.f, -kHeader}, {0.5f, 0.5f}),
                     Palette::lilac, 53.f);
    UiKit::displayLabel(UiKit::onFace(s, "text", title, {0.f, 0.f}, {1.f, 1.f}, {44.f, 16.f}),
                        texts.text("shop.title"), 62.f, UiKit::deep(Palette::lilac, 0.45f));

    Node& pill = SceneKit::uiNode(s, "gemCounter", &root, {1.f, 1.f}, {1.f, 1.f}, {1.f, 0.5f}, {290.f, 84.f},
                                  {-40.f, -kHeader});
    SceneKit::roundedImage(pill, Palette::cream, 42.f);
    Node& gemText = SceneKit::uiNode(s, "text", &pill, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-146.f, -8.f},
                                     {-18.f, 0.f});
    h.gemLabel = &UiKit::displayLabel(gemText, "0", 50.f, Color::clear());
    h.gemLabel->color = Palette::ink;
    h.gemLabel->minFontSize = 26.f;
    UiKit::icon(s, "icon", &pill, Icon::Gem, Place({0.f, 0.5f}, {96.f, 96.f}, {0.f, 2.f}, {0.5f, 0.5f}));
    // The rewarded key on the pill's right end (an ad, so in the rewarded choices' colour) and what it
    // pays, on a tag under it.
    UiKit::Key more = UiKit::key(
        s, "gemsBtn", &pill, Place({1.f, 0.5f}, {88.f, 88.f}, {0.f, 0.f}, {1.f, 0.5f}), Palette::lilac, 44.f);
    UiKit::faceIcon(s, "video", more.plate, Icon::Video, {0.f, 0.f}, {1.f, 1.f}, {18.f, 22.f});
    Node& pays = SceneKit::uiNode(s, "pays", more.root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f}, {112.f, 44.f},
                                  {0.f, -8.f});
    SceneKit::roundedImage(pays, Palette::butter, 22.f);
    UiKit::displayLabel(SceneKit::fill(s, "text", &pays, 4.f), "+100", 34.f,
                        UiKit::deep(Palette::butter, 0.5f));
    h.gemsBtn = more.button;

    // The tier's name: its shade, then the name in the tier's colour over it.
    for (int k = 0; k < 2; ++k) {
        Node& n = SceneKit::uiNode(s, k == 0 ? "tierShade" : "tierName", &root, {0.f, 1.f}, {1.f, 1.f},
                                   {0.5f, 0.5f}, {-160.f, 124.f}, {0.f, -kTierY - (k == 0 ? 9.f : 0.f)});
        if (k == 0) {
            // A soft blob under the name (its own outline closes the letters' holes).
            const Color shade(0.55f, 0.25f, 0.15f, 0.22f);
            h.tierLabels[0] = &UiKit::displayLabel(n, texts.text("shop.tier0"), 104.f, shade);
            h.tierLabels[0]->color = shade;
            h.tierLabels[0]->outlineWidth = 14.f;
        } else {
            h.tierLabels[1] =
                &UiKit::displayLabel(n, texts.text("shop.tier0"), 104.f, Color(1.f, 1.f, 1.f, 0.95f));
            h.tierLabels[1]->color = kTierColors[0];
        }
    }

    // The card with the pages of items.
    UiKit::Card card = UiKit::card(s, "card", &root, Place({0.5f, 1.f}, {1000.f, kCardH}, {0.f, -kCardTop}),
                                   Palette::lilac, Palette::cream);
    Node& view = SceneKit::fill(s, "pages", card.face, 6.f);
    SceneKit::roundedImage(view, Color::clear(), 0.f, true);
    view.addComponent<ui::RectMask>();
    // The highlight lies under the items: a glowing frame round the one it is on.
    Node& glow = SceneKit::uiNode(s, "unlockFx", &view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {itemSize + 44.f, itemSize + 44.f});
    h.highlight = &SceneKit::roundedImage(glow, Color(1.f, 0.8f, 0.18f, 0.f), 62.f);
    Node& content = SceneKit::uiNode(s, "content", &view, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
    Node& dots = SceneKit::uiNode(s, "dots", card.face, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f}, {300.f, 30.f},
                                  {0.f, 44.f});
    const std::string equippedText = texts.text("shop.equipped");
    for (int p = 0; p < pages; ++p) {
        Node& page = SceneKit::uiNode(s, "page" + std::to_string(p), &content, {0.f, 0.f}, {1.f, 1.f},
                                      {0.5f, 0.5f}, {0.f, 0.f});
        h.pageNodes.push_back(&page);
        for (int k = 0; k < perPage; ++k) {
            const int id = p * perPage + k;
            const auto picture = size_t(id) < pictures.size() ? pictures[size_t(id)] : nullptr;
            h.items.push_back(item(s, page, id, picture, equippedText));
        }
    }
    auto& paged = view.addComponent<ui::PagedView>();
    paged.content = content;
    paged.dots = dots;
    paged.dotOnColor = Palette::lilac;
    paged.dotOffColor = Color(0.66f, 0.46f, 0.94f, 0.3f);
    h.pages = &paged;

    // The buy key: a gem and the price, under its caption (which goes with the key).
    UiKit::Key buy =
        UiKit::key(s, "buyBtn", &root, Place({0.5f, 0.f}, {520.f, 170.f}, {0.f, kBuyY}, {0.5f, 0.5f}),
                   Palette::mint, 60.f);
    UiKit::faceIcon(s, "gem", buy.plate, Icon::Gem, {0.f, 0.f}, {0.4f, 1.f}, {30.f, 22.f}, {26.f, 0.f});
    Node& price = UiKit::onFace(s, "price", buy.plate, {0.36f, 0.f}, {1.f, 1.f}, {30.f, 24.f}, {-18.f, 0.f});
    h.priceLabel = &UiKit::displayLabel(price, "100", 92.f, UiKit::deep(Palette::mint, 0.45f));
    h.buyBtn = buy.button;
    Node& caption = SceneKit::uiNode(s, "caption", buy.plate.face, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 0.f},
                                     {920.f, 64.f}, {0.f, kCaptionY - kBuyY - 85.f});
    auto& captionText = UiKit::displayLabel(caption, texts.text("shop.unlock"), 50.f, Color::clear());
    captionText.color = Palette::ink;

    // Once a page is complete its notice stands where the key was.
    Node& notice = SceneKit::uiNode(s, "completeNotice", &root, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.5f},
                                    {-140.f, 150.f}, {0.f, kBuyY + 60.f});
    SceneKit::roundedImage(notice, Color(1.f, 0.97f, 0.93f, 0.9f), 50.f);
    Node& noticeText = SceneKit::fill(s, "text", &notice, 22.f);
    auto& nt = UiKit::displayLabel(noticeText, texts.text("shop.complete"), 54.f, Color::clear());
    nt.color = Palette::pinkDeep;
    h.completeNotice = &notice;
    // The notice shows while the key is hidden; the caption only with the key.
    auto& noticeShown = root.addComponent<ShowUnless>();
    noticeShown.target = notice;
    noticeShown.others.emplace_back(*buy.root);

    h.confetti = &SceneEffects::uiConfetti(s, root);
    root.setActive(false);
    return h;
}

} // namespace content
