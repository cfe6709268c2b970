/*
 * Builds the mystery box screen, its opening animation and two templates, all idle until the
 * caller starts them. The box is a small node scaled up, with rays, body and lid as children that
 * the opening clip finds by name. At the burst the clip calls a function held in a shared slot,
 * which links the animation to whatever the caller stores there. To open the box the caller fills
 * that slot, activates the root and the box, then enables the animator.
 */
#include "content/panels/MysteryBoxPanel.h"

#include "content/kit/Palette.h"
#include "content/kit/PopIn.h"
#include "content/kit/SceneKit.h"
#include "content/kit/Spin.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;
namespace ui = engine::ui;
namespace anim = engine::anim;
using Clip = anim::AnimationClip;

namespace {

// The box's own units: it is drawn ten times larger.
constexpr float kBox = 36.f;
// The lid's pivot (its lower edge) rests on the body's top, this far above the box's centre.
constexpr float kLidSeat = 6.f;

UiKit::Key boxKey(engine::Scene& s, const char* name, Node& root, const Place& place, Color color,
                  const std::string& text, bool video) {
    // The key is returned hidden, so every key made here needs its root activated before it can be
    // seen or tapped.
    UiKit::Key k = UiKit::key(s, name, &root, place, color, 52.f);
    // The video icon takes the left 28% of the face and the label gets the rest, or the whole face
    // when there is no icon.
    const float left = video ? 0.28f : 0.f;
    if (video) {
        UiKit::faceIcon(s, "video", k.plate, Icon::Video, {0.f, 0.f}, {0.28f, 1.f}, {24.f, 40.f},
                        {18.f, 0.f});
    }
    Node& label =
        UiKit::onFace(s, "label", k.plate, {left, 0.f}, {1.f, 1.f}, {52.f, 24.f}, {video ? -10.f : 0.f, 0.f});
    k.label = &UiKit::displayLabel(label, text, 68.f, UiKit::deep(color, 0.4f));
    k.root->setActive(false);
    return k;
}

// Makes a controller with one state, the opening. Track paths are child names under the animator's
// node, with "" for the box itself, so renaming "body", "lid" or "rays" in build() would break the
// match. Several tracks put a key at burstTime between fixed ones at 0.42 and 0.7, so burstTime
// has to stay between those for the keys to remain in order.
std::shared_ptr<const anim::AnimatorController> openingClip(std::shared_ptr<std::function<void()>> burst) {
    using P = Clip::Property;
    using E = engine::tween::Ease;
    auto clip = std::make_shared<Clip>("open");
    // The last key is at 0.8, so the final pose holds for another 0.4 seconds.
    clip->length = 1.2f;
    // The box shakes harder and harder, then the lid flies off as the gems burst out.
    clip->track("", P::Rotation,
                {{0.f, Vec3(0.f)},
                 {0.08f, Vec3(0.f, 0.f, 7.f)},
                 {0.16f, Vec3(0.f, 0.f, -8.f)},
                 {0.24f, Vec3(0.f, 0.f, 9.f)},
                 {0.32f, Vec3(0.f, 0.f, -10.f)},
                 {0.4f, Vec3(0.f, 0.f, 6.f)},
                 {MysteryBoxPanel::burstTime, Vec3(0.f)}});
    // The body squashes, then stretches past its normal height at the burst and settles by 0.7. It
    // scales about its pivot near the bottom, so the base hardly moves.
    clip->track("body", P::Scale,
                {{0.f, Vec3(1.f)},
                 {0.42f, Vec3(1.1f, 0.86f, 1.f), E::InOutQuad},
                 {MysteryBoxPanel::burstTime, Vec3(0.92f, 1.12f, 1.f), E::OutQuad},
                 {0.7f, Vec3(1.f)}});
    // The lid follows the body's top. That lies 18.96 above the body's pivot, and at 0.86 of the
    // height it drops by about 2.7, while the lid dips by 2. The first key equals the lid's
    // position in build(), so the clip starts without a jump.
    clip->track("lid", P::Position,
                {{0.f, Vec3(0.f, kLidSeat, 0.f)},
                 {0.42f, Vec3(0.f, kLidSeat - 2.f, 0.f)},
                 {MysteryBoxPanel::burstTime, Vec3(0.f, kLidSeat + 6.f, 0.f), E::OutQuad},
                 {0.8f, Vec3(-7.f, kLidSeat + 22.f, 0.f)}});
    // The second zero key holds the lid level until the burst; without it the lid would start
    // turning at once.
    clip->track("lid", P::Rotation,
                {{0.f, Vec3(0.f)}, {MysteryBoxPanel::burstTime, Vec3(0.f)}, {0.8f, Vec3(0.f, 0.f, 35.f)}});
    // The clip ends with the lid off and the rays on, so the keys at 0 in this track and the next
    // restore both if it runs again.
    clip->track("lid", P::Active, {{0.f, Vec3(1.f)}, {0.8f, Vec3(0.f)}});
    clip->track("rays", P::Active, {{0.f, Vec3(0.f)}, {MysteryBoxPanel::burstTime, Vec3(1.f)}});
    // The lambda keeps its own share of the slot, which therefore lives as long as the clip. The
    // function is looked up at the moment of the burst, and an empty one is skipped because
    // calling it would throw.
    clip->event(MysteryBoxPanel::burstTime, "burst", [burst](Node&) {
        if (burst && *burst)
            (*burst)();
    });
    auto controller = std::make_shared<anim::AnimatorController>();
    controller->state("open", clip);
    return controller;
}

} // namespace

MysteryBoxPanel::Handles MysteryBoxPanel::build(engine::Scene& s, const game::config::StringTable& texts) {
    Handles h;
    Node& root = UiKit::canvas(s, "mysteryBoxPanel", sortOrder);
    h.root = &root;
    UiKit::backdrop(s, &root, Color(0.16f, 0.06f, 0.2f, 0.68f));

    UiKit::Plate title = UiKit::plate(s, "title", &root, Place({0.5f, 1.f}, {620.f, 124.f}, {0.f, -220.f}),
                                      Palette::lilac, 62.f);
    UiKit::displayLabel(UiKit::onFace(s, "text", title, {0.f, 0.f}, {1.f, 1.f}, {70.f, 18.f}),
                        texts.text("box.title"), 76.f, UiKit::deep(Palette::lilac, 0.4f));

    // The bar towards the next box, with the box it leads to at its end and a line under it.
    UiKit::Bar bar =
        UiKit::bar(s, "bar", &root, Place({0.5f, 0.5f}, {640.f, 84.f}, {-40.f, 200.f}), Palette::lilac);
    // The percentage, the goal icon and the hint are all children of the bar's root, so hiding
    // this node hides them too.
    h.bar = bar.root;
    h.fillBar = bar.fill;
    h.progressLabel = &UiKit::displayLabel(SceneKit::fill(s, "percent", bar.root, 10.f), "0%", 56.f,
                                           UiKit::deep(Palette::lilac, 0.4f));
    UiKit::icon(s, "goal", bar.root, Icon::BoxBody,
                Place({1.f, 0.5f}, {150.f, 150.f}, {60.f, 10.f}, {0.5f, 0.5f}));
    Node& hint = SceneKit::uiNode(s, "hint", bar.root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 1.f}, {760.f, 120.f},
                                  {40.f, -36.f});
    UiKit::displayLabel(hint, texts.text("box.hint"), 46.f);

    // The box: rays behind, the body, the lid.
    Node& box = SceneKit::uiNode(s, "mysteryBox", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {kBox, kBox}, {0.f, 0.f});
    // Brings the box from 36 units to 360. Sizes, offsets and font sizes of its children are in
    // the small units.
    box.setLocalScale(Vec3(restScale, restScale, 1.f));
    Node& rays = SceneKit::uiNode(s, "rays", &box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {kBox * 2.6f, kBox * 2.6f});
    auto& raysImg = rays.addComponent<ui::Image>();
    raysImg.sprite = IconPainter::icon(Icon::Rays, 320);
    // The picture is decoration, so it must not catch taps; the same goes for the body, the lid
    // and the gem.
    raysImg.raycastTarget = false;
    rays.addComponent<Spin>().speed = 24.f;
    // The opening clip switches the rays on at the burst.
    rays.setActive(false);
    // The pivot is 0.36 of the height below the middle, and the offset of -0.36 * kBox cancels
    // that, leaving the body centred on the box. Change the two together.
    Node& body = SceneKit::uiNode(s, "body", &box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.14f}, {kBox, kBox},
                                  {0.f, -kBox * 0.36f});
    auto& bodyImg = body.addComponent<ui::Image>();
    bodyImg.sprite = IconPainter::icon(Icon::BoxBody, 380);
    bodyImg.raycastTarget = false;
    // A question mark on either side of the ribbon.
    for (float side : {-1.f, 1.f}) {
        // Children of the body, so the marks squash and stretch with it.
        Node& mark = SceneKit::uiNode(s, "mark", &body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                      {12.f, 16.f}, {side * 7.7f, -2.5f});
        auto& t = UiKit::displayLabel(mark, "?", 11.f, Color(0.3f, 0.1f, 0.45f, 0.8f));
        // Small because of the scale: 0.8 comes out as 8 and the font size of 11 as 110.
        t.outlineWidth = 0.8f;
        t.minFontSize = 6.f;
    }
    // Its pivot is the lid's lower edge, so it turns about it as it flies.
    Node& lid = SceneKit::uiNode(s, "lid", &box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.12f}, {kBox, kBox},
                                 {0.f, kLidSeat});
    auto& lidImg = lid.addComponent<ui::Image>();
    lidImg.sprite = IconPainter::icon(Icon::BoxLid, 380);
    lidImg.raycastTarget = false;
    // Has to exist before openingClip() takes its copy of the pointer. Callers set the callback by
    // assigning to *onBurst; putting a new pointer in the handle would not reach the clip.
    h.onBurst = std::make_shared<std::function<void()>>();
    auto& animator = box.addComponent<anim::Animator>();
    animator.controller = openingClip(h.onBurst);
    // Keeps the clip from running as soon as the box is activated to be shown at rest.
    animator.setEnabled(false);
    h.animator = &animator;
    box.setActive(false);
    h.box = &box;

    // Where the reward label and the gems appear: at the box.
    h.flights = &SceneKit::uiNode(s, "flights", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                  {0.f, 0.f});

    // The keys along the bottom: open (or double) over next.
    UiKit::Key open = boxKey(s, "openBtn", root, Place({0.5f, 0.f}, {600.f, 180.f}, {0.f, 330.f}),
                             Palette::lilac, texts.text("box.open"), true);
    // Lies exactly where the open key does, so show one of the two at a time.
    UiKit::Key twice = boxKey(s, "doubleBtn", root, Place({0.5f, 0.f}, {600.f, 180.f}, {0.f, 330.f}),
                              Palette::lilac, texts.text("box.double"), true);
    UiKit::Key next = boxKey(s, "nextBtn", root, Place({0.5f, 0.f}, {440.f, 150.f}, {0.f, 130.f}),
                             Palette::mint, texts.text("box.next"), false);
    // Added to the keys' roots, which boxKey() has already hidden.
    for (UiKit::Key* k : {&open, &twice, &next})
        k->root->addComponent<PopIn>().from = 0.5f;
    // For each key the root is for showing and hiding, and the button for its taps.
    h.openBtn = open.root;
    h.open = open.button;
    h.doubleBtn = twice.root;
    h.twice = twice.button;
    h.nextBtn = next.root;
    h.next = next.button;

    // The templates: one gem, and the reward label.
    Node& gem = s.createTemplate("flyingGem");
    // The templates are not made through uiNode(), so they get their RectTransform here. They are
    // also not children of the panel's root.
    auto& gemRt = gem.addComponent<ui::RectTransform>();
    gemRt.setFixed({0.5f, 0.5f}, {76.f, 76.f});
    auto& gemImg = gem.addComponent<ui::Image>();
    gemImg.sprite = IconPainter::icon(Icon::Gem, 76);
    gemImg.raycastTarget = false;
    h.gemTemplate = &gem;
    Node& amount = s.createTemplate("rewardLabel");
    // This outer node marks the point and carries no text. The label is on its child, 160 higher,
    // so code that sets the amount has to look below the template's own node.
    amount.addComponent<ui::RectTransform>().setFixed({0.5f, 0.5f}, {520.f, 160.f});
    // The figure floats above the cloud of gems that bursts round the same point.
    Node& figure = SceneKit::uiNode(s, "figure", &amount, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {520.f, 160.f}, {0.f, 160.f});
    auto& amountText = UiKit::displayLabel(figure, "+0", 120.f, UiKit::deep(Palette::lilac, 0.35f));
    amountText.outlineWidth = 10.f;
    h.amountTemplate = &amount;

    // The keys, the box and the rays have their own hidden state, so activating the root shows
    // just the backdrop, the title and the bar.
    root.setActive(false);
    return h;
}

} // namespace content
