#include "content/panels/AdBannerPanel.h"

#include "content/panels/PanelNodes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {

using engine::Color;
using P = PanelNodes;

AdBannerHandles AdBannerPanel::build(engine::Scene& s) {
    AdBannerHandles h;
    engine::Node& root = s.createNode("adBanner");
    auto& canvas = root.addComponent<engine::ui::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.matchWidthOrHeight = 0.f;
    root.addComponent<engine::ui::RectTransform>().setStretch();
    s.dontDestroyOnLoad(root);
    h.root = &root;

    engine::Node& strip = P::node(s, "strip", &root, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, height});
    h.background = &P::box(strip, Color::white(), 0.f, true);
    h.button = &strip.addComponent<engine::ui::Button>();
    h.button->targetGraphic = *h.background;
    h.button->pressedColor = Color(0.93f, 0.93f, 0.93f, 1.f);
    engine::Node& line = P::node(s, "edge", &strip, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 3.f});
    P::box(line, Color(0.f, 0.f, 0.f, 0.12f), 0.f);

    engine::Node& icon =
        P::node(s, "icon", &strip, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {120.f, 120.f}, {32.f, 0.f});
    P::box(icon, Color(0.25f, 0.55f, 0.95f), 28.f);
    P::text(P::fill(s, "iconLetter", &icon), "C", 80.f, Color::white());
    engine::Node& title =
        P::node(s, "title", &strip, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {-560.f, 64.f}, {176.f, 4.f});
    P::text(title, "Cone Castle", 48.f, Color(0.1f, 0.1f, 0.14f), true, engine::ui::Text::Align::Left);
    engine::Node& tag =
        P::node(s, "tagline", &strip, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 1.f}, {-560.f, 52.f}, {176.f, -4.f});
    P::text(tag, "Build the tallest tower - free", 36.f, Color(0.35f, 0.35f, 0.4f), false,
            engine::ui::Text::Align::Left);
    engine::Node& open =
        P::node(s, "open", &strip, {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {220.f, 96.f}, {-40.f, 0.f});
    P::box(open, Color(0.2f, 0.75f, 0.36f), 48.f);
    P::text(P::fill(s, "openText", &open), "Open", 44.f, Color::white());
    engine::Node& mark =
        P::node(s, "adMark", &strip, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {64.f, 36.f}, {4.f, -4.f});
    P::box(mark, Color(1.f, 0.78f, 0.18f), 6.f);
    P::text(P::fill(s, "adMarkText", &mark), "Ad", 24.f, Color(0.12f, 0.1f, 0.05f));

    root.setActive(false);
    return h;
}

} // namespace content
