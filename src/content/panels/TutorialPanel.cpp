/*
 * Builds the overlay for one of two lessons: a speech bubble above the tap keys and a pulsing hand
 * on each key to be held. Pour points at the first key, and the other lesson at the second and
 * third together. Positions are derived from TapButtonPanel's constants, so the hands and the tail
 * follow when the key size or gap changes. The overlay takes no input and starts hidden. The
 * caller gets the root to show it, the canvas group and the list of hands.
 */
#include "content/panels/TutorialPanel.h"

#include <string>

#include "content/kit/Palette.h"
#include "content/kit/Pulse.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/panels/TapButtonPanel.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec2;
using Icon = IconPainter::Icon;
using Place = UiKit::Place;

namespace {

constexpr float kHand = 230.f;

/// The hand's fingertip on key `slot`'s face.
Node& hand(engine::Scene& s, Node& root, int slot, float phase) {
    // Same spacing as the keys in TapButtonPanel::dress(), so slots 0, 1 and 2 give x = -352, 0
    // and 352.
    const float x = float(slot - 1) * (TapButtonPanel::keyWidth + TapButtonPanel::keyGap);
    // Works out as 78 + 232 * 0.42 = 175.44 above the bottom edge, a little below the middle of
    // the key.
    const float y = TapButtonPanel::keyBottom + TapButtonPanel::keyHeight * 0.42f;
    // The tip of the index finger is at (0.4, 0.13) of the picture.
    Node& h =
        UiKit::icon(s, "hand", &root, Icon::Hand, Place({0.5f, 0.f}, {kHand, kHand}, {x, y}, {0.4f, 0.13f}));
    auto& press = h.addComponent<Pulse>();
    press.scale = 1.06f;
    press.bob = 34.f;
    // The value is added to the length of the beat. Both hands of the two-key lesson pass 0, so
    // they share a period of 1.1 and press together.
    press.period = 1.1f + phase;
    return h;
}

} // namespace

TutorialPanel::Handles TutorialPanel::build(engine::Scene& s, const game::config::StringTable& texts,
                                            Lesson lesson) {
    Handles h;
    Node& root = UiKit::canvas(s, lesson == Lesson::Pour ? "tutorialPour" : "tutorialSwirl", sortOrder);
    h.root = &root;
    h.group = &root.addComponent<engine::ui::CanvasGroup>();
    // Keeps the whole group out of input handling, in addition to the raycast flags cleared at the
    // end.
    h.group->interactable = false;
    h.group->blocksRaycasts = false;

    const bool pour = lesson == Lesson::Pour;
    // The bubble above the keys, its tail pointing down at the hands.
    const float step = TapButtonPanel::keyWidth + TapButtonPanel::keyGap;
    // Shifted off the exact key position for the first lesson: at x = -170 the 640 wide bubble
    // spans -490 to 150, whereas centred on the key at -352 it would reach out to -672.
    const float bubbleX = pour ? -170.f : 176.f;
    // Over the key it teaches (the first), or between the two.
    const float tailX = (pour ? -step : 0.5f * step) - bubbleX;
    // Its bottom edge at 452 clears the top of the keys, at 78 + 232 = 310, by 142 units.
    Node& bubble = SceneKit::uiNode(s, "bubble", &root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {640.f, 180.f},
                                    {bubbleX, 452.f});
    Node& shadow = SceneKit::uiNode(s, "shadow", &bubble, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                                    {0.f, -10.f});
    SceneKit::roundedImage(shadow, Color(0.3f, 0.12f, 0.06f, 0.25f), 60.f);
    Node& tail = SceneKit::uiNode(s, "tail", &bubble, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.5f}, {70.f, 70.f},
                                  {tailX, 0.f});
    // Turned by 45 degrees, the square centred on the bubble's lower edge pokes a corner about 49
    // units below it. It has the same cream as the face, so the two read as one shape.
    tail.setLocalEulerAngles({0.f, 0.f, 45.f});
    SceneKit::roundedImage(tail, Palette::cream, 10.f);
    Node& face = SceneKit::fill(s, "face", &bubble);
    SceneKit::roundedImage(face, Palette::cream, 60.f);
    Node& title = SceneKit::uiNode(s, "title", &face, {0.f, 0.45f}, {1.f, 1.f}, {0.5f, 0.5f}, {-60.f, -16.f},
                                   {0.f, -6.f});
    auto& t = UiKit::displayLabel(title, texts.text(pour ? "tutorial.pour" : "tutorial.swirl"), 70.f,
                                  Color::white());
    t.color = Palette::pinkDeep;
    Node& line = SceneKit::uiNode(s, "hint", &face, {0.f, 0.f}, {1.f, 0.45f}, {0.5f, 0.5f}, {-60.f, -10.f},
                                  {0.f, 8.f});
    UiKit::bodyLabel(line, texts.text(pour ? "tutorial.pourHint" : "tutorial.swirlHint"), 40.f,
                     Palette::inkSoft);

    if (pour) {
        h.hands.push_back(&hand(s, root, 0, 0.f));
    } else {
        // Keys 1 and 2 are held together in this lesson, so both hands are shown, in key order.
        h.hands.push_back(&hand(s, root, 1, 0.f));
        h.hands.push_back(&hand(s, root, 2, 0.f));
    }
    // Nothing here catches a pointer: the keys below stay pressable while the overlay fades.
    for (auto* g : root.getComponentsInChildren<engine::ui::Graphic>(true))
        g->raycastTarget = false;
    // New graphics belong above the loop that clears raycastTarget, since anything added after it
    // would keep its own setting.
    root.setActive(false);
    return h;
}

} // namespace content
