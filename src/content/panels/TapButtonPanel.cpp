/*
 * Makes the three tap keys in two stages. build() creates the bare node tree with an image and a
 * label per key, which is enough for code that looks the parts up by index. dress() then works on
 * those same nodes, adding rectangles, colours, buttons, sounds and, by option, pouring. It adds
 * components to the existing nodes, so it is meant to run once per set of handles. The index k
 * ties everything together: it picks the key's position, its flavour and the tap it pours.
 */
#include "content/panels/TapButtonPanel.h"

#include "content/kit/FollowY.h"
#include "content/kit/SceneKit.h"
#include "content/panels/TapKeyTint.h"
#include "cream/CreamDispenser.h"
#include "edition/Edition.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

using engine::Color;
using engine::Node;
namespace ui = engine::ui;

TapButtonPanel::Handles TapButtonPanel::build(engine::Scene& s) {
    Handles h;
    h.canvas = &s.createNode("tapButtons");
    for (size_t k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        Key& key = h.keys[k];
        // Order matters here: the button is made before the label so that they become children 0
        // and 1 of the panel. dress() hangs its extra nodes under the image and the label, which
        // leaves these indices unchanged.
        key.panel = &s.createNode("tapButtonPanel" + n, h.canvas);
        key.button = &s.createNode("tapButton" + n, key.panel);
        // Lifts the button above its panel at rest, so that the panel's image can show below the
        // face as the key's side.
        key.button->setLocalPosition(engine::Vec3(0.f, 12.5f, 0.f));
        key.image = &s.createNode("tapButtonImage" + n, key.button);
        key.image->addComponent<ui::Image>();
        key.label = &s.createNode("tapButtonLabel" + n, key.panel);
        key.label->addComponent<ui::Text>();
    }
    return h;
}

std::array<ui::Button*, 3>
TapButtonPanel::dress(engine::Scene& s, const Handles& h,
                      const std::array<const game::config::flavorData*, 3>& flavors,
                      cream::CreamDispenser& dispenser, const Dress& options) {
    // Portrait phones differ in height: the buttons keep the width of the screen.
    if (options.ownCanvas)
        h.canvas->addComponent<ui::Canvas>().matchWidthOrHeight = 0.f;
    // Needed with or without a canvas of its own: the keys are anchored to the bottom of this
    // rectangle, so it has to span the whole parent.
    h.canvas->addComponent<ui::RectTransform>().setStretch();

    std::array<ui::Button*, 3> buttons{};
    // Can run before the keys are dressed, because watch() stores just the nodes and the
    // components are looked up on each update.
    if (options.followTint)
        h.canvas->addComponent<TapKeyTint>().watch(h);
    const float width = keyWidth, height = keyHeight;
    for (int k = 0; k < 3; ++k) {
        const Key& key = h.keys[size_t(k)];
        // All three flavour pointers must be set, as they are dereferenced without a null test.
        // When the real flavours aren't known yet, followTint corrects the side and the outline
        // later.
        const game::config::flavorData& flavor = *flavors[size_t(k)];
        const Color face = flavor.tapBtnColor;

        auto& prt = key.panel->addComponent<ui::RectTransform>();
        prt.setFixed({0.5f, 0.f}, {width, height});
        prt.pivot = {0.5f, 0.f};
        // The step is 318 + 34 = 352, so the keys stand at x = -352, 0 and 352 and span 3 * 318 +
        // 2 * 34 = 1022 units in all.
        key.panel->setLocalPosition({float(k - 1) * (width + keyGap), keyBottom, 0.f});
        // The key's side, seen below its face; the face sinks into it when pressed.
        SceneKit::roundedImage(*key.panel, SceneKit::scaled(face, 0.68f), 46.f);

        auto& brt = key.button->addComponent<ui::RectTransform>();
        brt.setStretch();
        // The face is 232 - 26 = 206 high. Centred and lifted by the 12.5 from build(), it leaves
        // about 25.5 units of the side visible below it.
        brt.sizeDelta = {0.f, -26.f};
        brt.pivot = {0.5f, 0.5f};
        key.image->addComponent<ui::RectTransform>().setStretch();
        auto* img = key.image->getComponent<ui::Image>();
        img->cornerRadius = 46.f;
        // The face is the surface that takes the press, while the label turns its own raycast off
        // so that it can't block the key.
        img->raycastTarget = true;
        // A soft sheen over the upper half of the face.
        Node& sheen = SceneKit::uiNode(s, "sheen", key.image, {0.f, 0.5f}, {1.f, 1.f}, {0.5f, 1.f},
                                       {-28.f, -22.f}, {0.f, -10.f});
        SceneKit::roundedImage(sheen, Color(1.f, 1.f, 1.f, 0.2f), 36.f);
        // Key hint in the corner.
        Node& hint = SceneKit::uiNode(s, "keyHint", key.image, {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f},
                                      {46.f, 46.f}, {-16.f, 14.f});
        SceneKit::roundedImage(hint, Color(1.f, 1.f, 1.f, 0.4f), 23.f);
        Node& hintText =
            SceneKit::uiNode(s, "keyHintText", &hint, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f});
        SceneKit::label(hintText, std::to_string(k + 1), 30.f, Color(1.f, 1.f, 1.f, 0.95f), true,
                        SceneKit::scaled(face, 0.5f), 2.f);

        auto& b = key.button->addComponent<ui::Button>();
        b.targetGraphic = *img;
        b.pressedColor = Color(0.86f, 0.86f, 0.86f, 1.f);
        if (options.bindPour) {
            // The handlers keep this pointer and a copy of k, so the dispenser must outlive the
            // buttons.
            cream::CreamDispenser* d = &dispenser;
            b.onPress.push_back([d, k] { d->StartPouring(k); });
            b.onRelease.push_back([d, k] { d->StopPouring(k); });
        }
        // Sounds are bound even when bindPour is false, so a scene that attaches its own pouring
        // still gets them.
        b.onPress.push_back([] { engine::Services::audio().play(engine::SoundId::TapPress); });
        b.onRelease.push_back([] { engine::Services::audio().play(engine::SoundId::TapRelease); });
        buttons[size_t(k)] = &b;

        // The flavour name (set by the dispenser in the edition's language) and the other language below.
        auto& lrt = key.label->addComponent<ui::RectTransform>();
        // With two names, this one takes the upper 58% of the panel, leaving the lower part for
        // the other language.
        lrt.anchorMin = {0.f, 0.42f};
        lrt.anchorMax = {1.f, 1.f};
        lrt.pivot = {0.5f, 0.5f};
        lrt.sizeDelta = {-16.f, -26.f};
        if (!options.otherLanguage) {
            // The name alone fills the face.
            lrt.anchorMin = {0.f, 0.f};
            // The box becomes 318 - 32 = 286 wide and 232 - 56 = 176 high, over the full panel
            // instead of its upper part.
            lrt.sizeDelta = {-32.f, -56.f};
        }
        // The label is a sibling of the button, not its child, so it doesn't move with a pressed
        // key unless it copies the button's height.
        if (options.labelsFollowKeys)
            key.label->addComponent<FollowY>().source = *key.button;
        // TapKeyTint repeats this 0.42, the side's 0.68 and the outline's 0.9 alpha. Change them
        // in both places, or the key will shift in tone when its tint updates.
        const Color ink = SceneKit::scaled(face, 0.42f);
        if (auto* t = key.label->getComponent<ui::Text>()) {
            t->fontSize = 48.f;
            t->bold = true;
            t->color = Color::white();
            t->outlineColor = Color(ink.r, ink.g, ink.b, 0.9f);
            t->outlineWidth = 4.f;
            t->raycastTarget = false;
            t->alignment = ui::Text::Align::Center;
            // The rounded face, shrunk where a long flavour name would leave its key.
            t->face = ui::Text::Face::Display;
            t->fontSize = 58.f;
            t->bestFit = true;
            t->minFontSize = 26.f;
        }
        if (!options.otherLanguage)
            continue;
        // Hangs from the bottom edge of the name's box, overlapping it by 6 and reaching 56 below
        // it.
        Node& second = SceneKit::uiNode(s, "flavorNameOther", key.label, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 1.f},
                                        {0.f, 62.f}, {0.f, 6.f});
        // Picks the language that isn't the edition's own: flavorName in the Chinese edition,
        // flavorNameCN elsewhere.
        SceneKit::label(second, edition::Edition::isChinese() ? flavor.flavorName : flavor.flavorNameCN, 38.f,
                        Color(1.f, 1.f, 1.f, 0.95f), false, Color(ink.r, ink.g, ink.b, 0.75f), 2.f)
            .bestFit = true;
    }
    return buttons;
}

} // namespace content
