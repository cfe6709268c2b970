/*
 * Builds the start menu's canvas and leaves it active, with the parts that depend on game state
 * hidden or blank. Most tools are finished keys from UiKit, but the haptics button is put together
 * by hand because its node may hold nothing except its two icons. The caller writes the level and
 * price, shows the cone shop badge and picks the icons through the returned handles. Child order
 * matters in the upgrade and haptics buttons, so new nodes there must come after the existing
 * ones.
 */
#include "content/panels/MenuPanel.h"

#include "content/kit/ButtonSink.h"
#include "content/kit/Palette.h"
#include "content/kit/Pulse.h"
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

// Offsets from a top anchor run downwards as negative y; from the right-hand one x is negative as
// well.
constexpr Vec2 kTopLeft{0.f, 1.f};
constexpr Vec2 kTopRight{1.f, 1.f};

/// A tool key with an icon over a caption.
UiKit::Key captioned(engine::Scene& s, const char* name, Node& root, const Place& place, Color color,
                     Icon icon, const std::string& caption) {
    UiKit::Key k = UiKit::key(s, name, &root, place, color, 40.f);
    // The icon's area starts at 30% of the face's height and the caption's ends at 34%, so the two
    // overlap slightly and the insets keep them apart.
    UiKit::faceIcon(s, "icon", k.plate, icon, {0.f, 0.3f}, {1.f, 1.f}, {40.f, 16.f}, {0.f, -2.f});
    Node& text = UiKit::onFace(s, "caption", k.plate, {0.f, 0.f}, {1.f, 0.34f}, {18.f, 0.f}, {0.f, 8.f});
    k.label = &UiKit::displayLabel(text, caption, 34.f, UiKit::deep(color, 0.4f));
    return k;
}

/// An icon laid over a plate's face, hidden until chosen.
Node& hiddenIcon(engine::Scene& s, const char* name, Node& parent, Icon icon, float size) {
    Node& n = UiKit::icon(s, name, &parent, icon, Place({0.5f, 0.5f}, {size, size}));
    // Both icons of a pair are made at the same centre and size, so showing one means hiding the
    // other.
    n.setActive(false);
    return n;
}

} // namespace

MenuPanel::Handles MenuPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "menuPanel", sortOrder);
    h.root = &root;

    // The level ribbon between the counters.
    UiKit::Plate ribbon = UiKit::plate(s, "levelRibbon", &root,
                                       Place({0.5f, 1.f}, {316.f, 100.f}, {0.f, -96.f}), Palette::pink, 50.f);
    // The text starts empty; the level is written through levelLabel.
    Node& level = UiKit::onFace(s, "levelLabel", ribbon, {0.f, 0.f}, {1.f, 1.f}, {44.f, 16.f});
    h.levelLabel = &UiKit::displayLabel(level, "", 60.f, UiKit::deep(Palette::pink, 0.45f));

    // The left column: gallery, cone shop, shop upgrade.
    UiKit::Key gallery = captioned(s, "galleryBtn", root, Place(kTopLeft, {150.f, 150.f}, {40.f, -336.f}),
                                   Palette::sky, Icon::Gallery, texts.text("menu.gallery"));
    h.galleryBtn = gallery.button;
    UiKit::Key cones = captioned(s, "coneShopBtn", root, Place(kTopLeft, {150.f, 150.f}, {40.f, -516.f}),
                                 Palette::lilac, Icon::Cone, texts.text("menu.cones"));
    // The key's root is needed once more below, as the parent of the badge.
    h.coneShopBtn = cones.button;
    // The badge on the cone shop button's corner.
    Node& alert = SceneKit::uiNode(s, "coneShopAlert", cones.root, {1.f, 1.f}, {1.f, 1.f}, {0.5f, 0.5f},
                                   {64.f, 64.f}, {-UiKit::shadowMargin - 8.f, -UiKit::shadowMargin - 6.f});
    // A radius of 32 on a 64 square makes a circle, and the inner one is 5 smaller all round with
    // radius 27.
    SceneKit::roundedImage(alert, Color(0.95f, 0.2f, 0.24f), 32.f);
    Node& alertRim = SceneKit::fill(s, "rim", &alert, 5.f);
    SceneKit::roundedImage(alertRim, Color(1.f, 0.36f, 0.36f), 27.f);
    // A child of the badge made after the rim, so the mark is drawn over it.
    UiKit::displayLabel(SceneKit::fill(s, "mark", &alert, 8.f), "!", 44.f, Color(0.5f, 0.f, 0.05f, 0.8f));
    // Set on the badge's outer node, so the disc, rim and mark beat as one.
    auto& beat = alert.addComponent<Pulse>();
    beat.scale = 1.15f;
    beat.period = 0.9f;
    alert.setActive(false);
    h.coneShopAlert = &alert;

    UiKit::Key upgrade = UiKit::key(s, "shopUpgradeBtn", &root,
                                    Place(kTopLeft, {150.f, 196.f}, {40.f, -736.f}), Palette::coral, 40.f);
    // Both the node and its button are returned: the node leads to the price by child index, the
    // button takes the taps.
    h.shopUpgradeBtn = upgrade.root;
    h.shopUpgradeButton = upgrade.button;
    {
        // Child 1 the icon, child 2 the price (with its coin), child 3 the caption tag above.
        UiKit::faceIcon(s, "icon", upgrade.plate, Icon::Shop, {0.f, 0.4f}, {1.f, 1.f}, {44.f, 20.f},
                        {0.f, -4.f});
        // Creation order sets the child index, so a node added before this one would move the
        // price away from index 2. The coin is a child of the price and takes no index of its own.
        Node& price =
            UiKit::onFace(s, "price", upgrade.plate, {0.32f, 0.f}, {1.f, 0.4f}, {14.f, 8.f}, {-4.f, 8.f});
        h.upgradePrice = &UiKit::displayLabel(price, "200", 44.f, UiKit::deep(Palette::coral, 0.4f));
        // Lets a longer price shrink from 44 down to 20 to stay beside the coin.
        h.upgradePrice->minFontSize = 20.f;
        UiKit::icon(s, "coin", &price, Icon::Coin,
                    Place({0.f, 0.5f}, {46.f, 46.f}, {-2.f, 0.f}, {1.f, 0.5f}));
        // The insets are negative, so they add size: the tag is 16 wider than the face and 48
        // high, twice its corner radius of 24.
        Node& tag =
            UiKit::onFace(s, "caption", upgrade.plate, {0.f, 1.f}, {1.f, 1.f}, {-16.f, -48.f}, {0.f, 14.f});
        SceneKit::roundedImage(tag, Palette::cream, 24.f);
        Node& tagText = SceneKit::fill(s, "text", &tag, 6.f);
        auto& t = UiKit::displayLabel(tagText, texts.text("menu.upgrade"), 32.f, Color::clear());
        t.color = Palette::ink;
    }

    // The right column: haptics and sound, round keys.
    UiKit::Plate haptic = UiKit::plate(s, "hapticKey", &root,
                                       Place(kTopRight, {124.f, 124.f}, {-40.f, -548.f}), Palette::sky, 62.f);
    {
        // The button's own node holds exactly the two icons, as the haptics toggle expects.
        Node& btn = UiKit::onFace(s, "hapticBtn", haptic, {0.f, 0.f}, {1.f, 1.f});
        // A clear image gives the button's node a surface that taps can hit without covering the
        // plate.
        auto& catcher = btn.addComponent<ui::Image>();
        catcher.color = Color::clear();
        h.hapticBtn = &btn.addComponent<ui::Button>();
        // The press tint goes to the plate's visible top, since tinting the clear catcher would
        // show nothing.
        h.hapticBtn->targetGraphic = *haptic.top;
        h.hapticBtn->pressedColor = Color(0.86f, 0.84f, 0.84f, 1.f);
        // The plate was made before there was a button, so its sink has to be given one here,
        // after the button exists.
        haptic.sink->button = *h.hapticBtn;
        // "on" must be made before "off": the haptics toggle finds them as children 0 and 1.
        hiddenIcon(s, "on", btn, Icon::HapticsOn, 84.f);
        hiddenIcon(s, "off", btn, Icon::HapticsOff, 84.f);
    }
    UiKit::Key sound = UiKit::key(s, "soundBtn", &root, Place(kTopRight, {124.f, 124.f}, {-40.f, -700.f}),
                                  Palette::sky, 62.f);
    h.soundBtn = sound.button;
    // The sound icons sit in a node of their own and are reached by pointer, so their child order
    // is free.
    Node& soundIcons = UiKit::onFace(s, "icons", sound.plate, {0.f, 0.f}, {1.f, 1.f});
    h.soundOn = &hiddenIcon(s, "on", soundIcons, Icon::SoundOn, 84.f);
    h.soundOff = &hiddenIcon(s, "off", soundIcons, Icon::SoundOff, 84.f);

    // The hint above the taps.
    Node& hint = SceneKit::uiNode(s, "playHint", &root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {660.f, 92.f},
                                  {0.f, 350.f});
    SceneKit::roundedImage(hint, Color(1.f, 0.97f, 0.93f, 0.92f), 46.f);
    Node& hintText = SceneKit::fill(s, "text", &hint, 24.f);
    auto& ht = UiKit::displayLabel(hintText, texts.text("menu.play"), 48.f, Color::clear());
    ht.color = Palette::pinkDeep;
    // A slower and smaller beat than the badge's: 5% over 1.4 against 15% over 0.9.
    auto& hintBeat = hint.addComponent<Pulse>();
    hintBeat.scale = 1.05f;
    hintBeat.period = 1.4f;
    h.playHint = &hint;
    return h;
}

// Changes the icons and not the setting itself, so call it once after build(), when both icons are
// hidden, and again after each change. With muted true the "off" icon shows and the "on" icon
// hides; a null icon is skipped.
void MenuPanel::showSound(const Handles& h, bool muted) {
    if (h.soundOn)
        h.soundOn->setActive(!muted);
    if (h.soundOff)
        h.soundOff->setActive(muted);
}

} // namespace content
