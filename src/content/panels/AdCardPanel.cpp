/*
 * Lays out the full-screen card: a top bar, a progress line, the creative in the middle, and the
 * install button with the reward line below. The parts that change per showing or take taps are
 * returned as handles; the rest is fixed here. The names, texts and colours given to the creative
 * are starting values that AdScreenPresenter::showCard replaces. The canvas outlives scene loads
 * and stays inactive until its root is activated.
 */
#include "content/panels/AdCardPanel.h"

#include "content/kit/SceneKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"

namespace content {

using engine::Color;
using engine::Vec2;
using K = SceneKit;

AdCardHandles AdCardPanel::build(engine::Scene& s) {
    AdCardHandles h;
    engine::Node& root = s.createNode("adCard");
    auto& canvas = root.addComponent<engine::ui::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.matchWidthOrHeight = 0.f;
    root.addComponent<engine::ui::RectTransform>().setStretch();
    // Nothing under the card can be reached while it is up, pointers and tap keys alike.
    root.addComponent<engine::ui::Modal>();
    s.dontDestroyOnLoad(root);
    h.root = &root;

    // The first child of the root, so everything made after it is drawn on top.
    engine::Node& back = K::fill(s, "backdrop", &root);
    h.backdrop = &K::roundedImage(back, Color(0.06f, 0.06f, 0.09f, 0.97f), 0.f, true);

    // Top bar: "Ad" badge and format on the left, countdown and close on the right.
    engine::Node& badge =
        K::uiNode(s, "adBadge", &root, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {92.f, 56.f}, {48.f, -64.f});
    K::roundedImage(badge, Color(1.f, 0.78f, 0.18f), 12.f);
    K::text(K::fill(s, "adBadgeText", &badge), "Ad", 34.f, Color(0.12f, 0.1f, 0.05f));
    engine::Node& format =
        K::uiNode(s, "format", &root, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {520.f, 56.f}, {160.f, -64.f});
    h.format = &K::text(format, "Interstitial", 34.f, Color(1.f, 1.f, 1.f, 0.8f), false,
                        engine::ui::Text::Align::Left);

    // The close button takes up 48 to 136 units from the right edge, so an offset of 164 leaves a
    // gap of 28.
    engine::Node& pill =
        K::uiNode(s, "countdown", &root, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {104.f, 72.f}, {-164.f, -56.f});
    K::roundedImage(pill, Color(1.f, 1.f, 1.f, 0.16f), 36.f);
    h.countdown = &K::text(K::fill(s, "countdownText", &pill), "5", 38.f, Color::white());
    engine::Node& close =
        K::uiNode(s, "close", &root, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {88.f, 88.f}, {-48.f, -48.f});
    // Must catch pointers, as it is the area of the close button.
    auto& closeImage = K::roundedImage(close, Color(1.f, 1.f, 1.f, 0.22f), 44.f, true);
    K::text(K::fill(s, "closeText", &close), "X", 40.f, Color::white());
    h.close = &close.addComponent<engine::ui::Button>();
    h.close->targetGraphic = closeImage;

    // Progress along the top edge.
    engine::Node& track =
        K::uiNode(s, "progressTrack", &root, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 8.f});
    K::roundedImage(track, Color(1.f, 1.f, 1.f, 0.12f), 0.f);
    engine::Node& bar = K::fill(s, "progress", &track);
    h.progress = &K::roundedImage(bar, Color(1.f, 0.78f, 0.18f), 0.f);
    // Filled shows a growing part of the bar at full size instead of stretching its node, so
    // progress is set with one number.
    h.progress->type = engine::ui::Image::Type::Filled;
    h.progress->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    h.progress->setFillAmount(0.f);

    // The creative.
    engine::Node& hero =
        K::uiNode(s, "hero", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {940.f, 1180.f}, {0.f, 120.f});
    h.hero = &K::roundedImage(hero, Color(0.9f, 0.3f, 0.5f), 56.f, true);
    // The whole picture area is one button; the icon and texts are its children and have no
    // handlers of their own.
    h.body = &hero.addComponent<engine::ui::Button>();
    h.body->targetGraphic = *h.hero;
    h.body->pressedColor = Color(0.95f, 0.95f, 0.95f, 1.f);
    // A band from 52 to 82 % of the hero's height, 354 units, drawn behind the icon because it is
    // created first.
    engine::Node& glow =
        K::uiNode(s, "heroGlow", &hero, {0.f, 0.52f}, {1.f, 0.82f}, {0.5f, 0.5f}, {0.f, 0.f});
    h.heroGlow = &K::roundedImage(glow, Color(1.f, 1.f, 1.f, 0.16f), 0.f);
    engine::Node& icon =
        K::uiNode(s, "icon", &hero, {0.5f, 0.66f}, {0.5f, 0.66f}, {0.5f, 0.5f}, {360.f, 360.f});
    h.icon = &K::roundedImage(icon, Color(1.f, 0.9f, 0.95f), 84.f);
    h.iconLetter = &K::text(K::fill(s, "iconLetter", &icon), "B", 220.f, Color(0.9f, 0.3f, 0.5f));
    // Title, tagline and stars are stacked from the hero's bottom edge: 330 to 450, 240 to 320 and
    // 160 to 230, with 10 units between them. Each is 80 narrower than the hero, 860 wide.
    engine::Node& title =
        K::uiNode(s, "title", &hero, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-80.f, 120.f}, {0.f, 330.f});
    h.title = &K::text(title, "Berry Blast", 96.f, Color::white());
    h.title->outlineColor = Color(0.f, 0.f, 0.f, 0.25f);
    h.title->outlineWidth = 4.f;
    engine::Node& tagline =
        K::uiNode(s, "tagline", &hero, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-80.f, 80.f}, {0.f, 240.f});
    h.tagline = &K::text(tagline, "Match juicy berries!", 52.f, Color(1.f, 1.f, 1.f, 0.9f), false);
    engine::Node& stars =
        K::uiNode(s, "stars", &hero, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-80.f, 70.f}, {0.f, 160.f});
    K::text(stars, "4.8 stars  -  Free  -  10M+ players", 38.f, Color(1.f, 1.f, 1.f, 0.75f), false);

    // Radius 75 is half the height, which makes the ends fully round.
    engine::Node& cta =
        K::uiNode(s, "install", &root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {760.f, 150.f}, {0.f, 170.f});
    h.ctaImage = &K::roundedImage(cta, Color(0.2f, 0.75f, 0.36f), 75.f, true);
    K::text(K::fill(s, "installText", &cta), "Install", 64.f, Color::white());
    h.cta = &cta.addComponent<engine::ui::Button>();
    h.cta->targetGraphic = *h.ctaImage;
    // Ends at 136, which leaves 34 units under the install button. The text stays empty until a
    // card sets it.
    engine::Node& reward =
        K::uiNode(s, "reward", &root, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {-120.f, 70.f}, {0.f, 66.f});
    h.rewardText = &K::text(reward, "", 40.f, Color(1.f, 0.85f, 0.35f), false);

    root.setActive(false);
    return h;
}

} // namespace content
