/*
 * Builds the banner as one canvas with a strip along its bottom edge and hands back the three
 * parts that change or react later. The whole strip is a single button, and the icon, texts and
 * "Open" pill on it are only pictures. The canvas is kept across scene loads and is left inactive
 * until its owner activates the root.
 */
#include "content/panels/AdBannerPanel.h"

#include "content/kit/SceneKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {

using engine::Color;
using K = SceneKit;

AdBannerHandles AdBannerPanel::build(engine::Scene& s) {
    AdBannerHandles h;
    engine::Node& root = s.createNode(rootName);
    auto& canvas = root.addComponent<engine::ui::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.matchWidthOrHeight = 0.f;
    root.addComponent<engine::ui::RectTransform>().setStretch();
    s.dontDestroyOnLoad(root);
    h.root = &root;

    // Anchored to both bottom corners, so a width of 0 means the full canvas width.
    engine::Node& strip = K::uiNode(s, "strip", &root, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, height});
    h.background = &K::roundedImage(strip, Color::white(), 0.f, true);
    h.button = &strip.addComponent<engine::ui::Button>();
    // The press tint goes on the strip itself, whose base colour the owner may change through
    // h.background.
    h.button->targetGraphic = *h.background;
    h.button->pressedColor = Color(0.93f, 0.93f, 0.93f, 1.f);
    engine::Node& line = K::uiNode(s, "edge", &strip, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 3.f});
    K::roundedImage(line, Color(0.f, 0.f, 0.f, 0.12f), 0.f);

    engine::Node& icon =
        K::uiNode(s, "icon", &strip, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {120.f, 120.f}, {32.f, 0.f});
    K::roundedImage(icon, Color(0.25f, 0.55f, 0.95f), 28.f);
    K::text(K::fill(s, "iconLetter", &icon), "C", 80.f, Color::white());
    // Starts 24 units after the icon, which ends at 152. On a strip 1000 wide it is 440 wide and
    // ends at 616, well before the pill's left edge at 740. The tagline uses the same span, so
    // change both together.
    engine::Node& title =
        K::uiNode(s, "title", &strip, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {-560.f, 64.f}, {176.f, 4.f});
    K::text(title, "Cone Castle", 48.f, Color(0.1f, 0.1f, 0.14f), true, engine::ui::Text::Align::Left);
    // Hangs from 4 units below the middle while the title stands 4 above it, leaving 8 between
    // them.
    engine::Node& tag =
        K::uiNode(s, "tagline", &strip, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 1.f}, {-560.f, 52.f}, {176.f, -4.f});
    K::text(tag, "Build the tallest tower - free", 36.f, Color(0.35f, 0.35f, 0.4f), false,
            engine::ui::Text::Align::Left);
    engine::Node& open =
        K::uiNode(s, "open", &strip, {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {220.f, 96.f}, {-40.f, 0.f});
    K::roundedImage(open, Color(0.2f, 0.75f, 0.36f), 48.f);
    K::text(K::fill(s, "openText", &open), "Open", 44.f, Color::white());
    engine::Node& mark =
        K::uiNode(s, "adMark", &strip, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {64.f, 36.f}, {4.f, -4.f});
    K::roundedImage(mark, Color(1.f, 0.78f, 0.18f), 6.f);
    K::text(K::fill(s, "adMarkText", &mark), "Ad", 24.f, Color(0.12f, 0.1f, 0.05f));

    root.setActive(false);
    return h;
}

} // namespace content
