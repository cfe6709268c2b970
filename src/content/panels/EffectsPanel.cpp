/*
 * Builds the particle celebrations on one canvas that stays active, each under a node of its own
 * that starts hidden. Showing such a node starts its timer, which hides it again, so the caller
 * needs no clean-up call. The helpers work in layers: emitter() sets the common base, confetti()
 * and coins() write a full look over it, and build() then changes single fields. That order
 * matters, since a later assignment replaces an earlier one.
 */
#include "content/panels/EffectsPanel.h"

#include <string>

#include "content/kit/IconPainter.h"
#include "content/kit/Palette.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "presentation/timedDisabler.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::ParticleEmitter;
using engine::Vec2;
using Icon = IconPainter::Icon;

namespace {

// Shared by the emitters that go through confetti(), except the glints of the triple pay-out,
// which replace the list afterwards.
const std::vector<Color> kConfetti = {Palette::pink, Palette::butter, Palette::mint,
                                      Palette::sky,  Palette::lilac,  Palette::peach};

/// An effect's node: hidden, switching itself off `seconds` after each showing.
Node& effect(engine::Scene& s, Node& root, const std::string& name, float seconds) {
    Node& n = SceneKit::fill(s, name, &root);
    n.addComponent<presentation::timedDisabler>().delay = seconds;
    n.setActive(false);
    return n;
}

/// An emitter at a point of the screen (anchor), in canvas units.
ParticleEmitter& emitter(engine::Scene& s, Node& parent, const char* name, Vec2 anchor, Vec2 offset) {
    // Both anchors are the same point, so the small node keeps its fixed 10 by 10 size and stays
    // pinned to that point of the screen, moved by the offset.
    Node& n = SceneKit::uiNode(s, name, &parent, anchor, anchor, {0.5f, 0.5f}, {10.f, 10.f}, offset);
    auto& e = n.addComponent<ParticleEmitter>();
    e.space = ParticleEmitter::Space::Local;
    e.looping = false;
    // A starting value for throwing particles all round. The fountain and the triple pay-out's
    // glints keep it; the corner confetti, the rain, the hearts and the coins narrow it.
    e.spread = 180.f;
    return e;
}

// Throws `count` pieces at time zero at between half of `speed` and `speed`: 2400 gives 1200 to
// 2400. It leaves direction and spread alone, so the caller can aim the emitter before or after
// this call.
void confetti(ParticleEmitter& e, int count, float speed) {
    e.duration = 0.2f;
    e.bursts = {{0.f, count}};
    e.lifetimeMin = 1.6f;
    e.lifetimeMax = 2.6f;
    e.speedMin = speed * 0.5f;
    e.speedMax = speed;
    e.gravity = {0.f, -900.f, 0.f};
    e.drag = 1.8f;
    e.sizeMin = 26.f;
    e.sizeMax = 44.f;
    e.rotationMax = 360.f;
    e.spinMin = -540.f;
    e.spinMax = 540.f;
    e.startColors = kConfetti;
    // Opaque for the first 80% of a piece's life, then fading to nothing: one that lives 2 s
    // starts to fade at 1.6 s.
    e.colorOverLife = {{0.f, Color::white()}, {0.8f, Color::white()}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    e.sprite = IconPainter::icon(Icon::Confetti, 48);
    e.maxParticles = 400;
}

void coins(ParticleEmitter& e, int count, float speed) {
    e.duration = 0.4f;
    e.bursts = {{0.f, count}};
    e.rate = float(count);
    e.direction = {0.f, 1.f, 0.f};
    e.spread = 38.f;
    e.lifetimeMin = 1.f;
    e.lifetimeMax = 1.5f;
    e.speedMin = speed * 0.6f;
    e.speedMax = speed;
    e.gravity = {0.f, -2200.f, 0.f};
    e.sizeMin = 60.f;
    e.sizeMax = 84.f;
    e.spinMin = -200.f;
    e.spinMax = 200.f;
    e.colorOverLife = {{0.f, Color::white()}, {0.85f, Color::white()}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    e.sprite = IconPainter::icon(Icon::Coin, 84);
    e.maxParticles = 200;
}

} // namespace

EffectsPanel::Handles EffectsPanel::build(engine::Scene& s) {
    Handles h;
    Node& root = UiKit::canvas(s, "effects", sortOrder);
    h.root = &root;

    // The stack is complete: confetti from both lower corners.
    Node& done = effect(s, root, "levelCompletedFx", 3.f);
    // `side` mirrors one set-up. At -1 the emitter sits 60 units inside the left edge and aims
    // right (x = 0.45); at +1 it sits 60 inside the right edge and aims left.
    for (float side : {-1.f, 1.f}) {
        auto& e = emitter(s, done, "confetti", {side < 0.f ? 0.f : 1.f, 0.f}, {-side * 60.f, 420.f});
        confetti(e, 70, 2400.f);
        e.direction = {-side * 0.45f, 1.f, 0.f};
        e.spread = 22.f;
    }
    h.levelCompleted = &done;

    // Decorating: three celebrations, one shown at random.
    Node& rain = effect(s, root, "decorateFx0", 3.f);
    {
        // Starts 40 units above the top edge, so pieces drift into view instead of appearing on
        // screen.
        auto& e = emitter(s, rain, "rain", {0.5f, 1.f}, {0.f, 40.f});
        // A count of 0 leaves the opening burst empty; the rate below supplies the pieces, 90 per
        // second for 1.6 s, about 144, well under the limit of 400. The lines after this call must
        // stay after it, as they replace values it sets.
        confetti(e, 0, 300.f);
        e.duration = 1.6f;
        e.rate = 90.f;
        e.radius = 560.f;
        e.direction = {0.f, -1.f, 0.f};
        e.spread = 25.f;
        e.gravity = {0.f, -300.f, 0.f};
        e.lifetimeMin = 2.8f;
        e.lifetimeMax = 3.6f;
    }
    Node& fountain = effect(s, root, "decorateFx1", 3.f);
    {
        auto& e = emitter(s, fountain, "glints", {0.5f, 0.5f}, {0.f, 120.f});
        e.duration = 1.2f;
        e.rate = 60.f;
        e.bursts = {{0.f, 30}};
        e.lifetimeMin = 0.8f;
        e.lifetimeMax = 1.4f;
        e.speedMin = 500.f;
        e.speedMax = 1100.f;
        e.gravity = {0.f, -1000.f, 0.f};
        e.drag = 1.2f;
        e.sizeMin = 40.f;
        e.sizeMax = 80.f;
        e.spinMin = -180.f;
        e.spinMax = 180.f;
        e.startColors = {Color::white(), Color(1.f, 0.92f, 0.5f), Color(1.f, 0.8f, 0.9f)};
        // A glint opens at 40% of its size, is full at a fifth of its life and shrinks to nothing,
        // so it needs no colour fade: 80 units runs 32, 80, 0.
        e.sizeOverLife = {{0.f, 0.4f}, {0.2f, 1.f}, {1.f, 0.f}};
        e.sprite = IconPainter::icon(Icon::Sparkle, 80);
    }
    Node& hearts = effect(s, root, "decorateFx2", 3.f);
    {
        auto& e = emitter(s, hearts, "hearts", {0.5f, 0.f}, {0.f, 480.f});
        e.duration = 1.2f;
        e.rate = 26.f;
        e.radius = 260.f;
        e.direction = {0.f, 1.f, 0.f};
        e.spread = 20.f;
        e.lifetimeMin = 1.6f;
        e.lifetimeMax = 2.4f;
        e.speedMin = 260.f;
        e.speedMax = 460.f;
        // Positive y is up, so this slight pull makes the hearts gain speed as they rise.
        e.gravity = {0.f, 60.f, 0.f};
        e.sizeMin = 56.f;
        e.sizeMax = 96.f;
        e.rotationMin = -20.f;
        e.rotationMax = 20.f;
        e.startColors = {Palette::pink, Color(1.f, 0.55f, 0.65f), Color(0.98f, 0.36f, 0.48f)};
        e.colorOverLife = {{0.f, Color(1.f, 1.f, 1.f, 0.f)},
                           {0.15f, Color::white()},
                           {0.75f, Color::white()},
                           {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
        e.sprite = IconPainter::icon(Icon::Heart, 96);
    }
    // The list order matches the numbers in the node names.
    h.decorate = {&rain, &fountain, &hearts};

    // The pay-out: coins spring from the ice cream, more of them for triple money.
    Node& pay = effect(s, root, "moneyFx0", 2.5f);
    coins(emitter(s, pay, "coins", {0.5f, 0.5f}, {0.f, -80.f}), 16, 1900.f);
    Node& triple = effect(s, root, "moneyFx1", 2.5f);
    coins(emitter(s, triple, "coins", {0.5f, 0.5f}, {0.f, -80.f}), 34, 2300.f);
    auto& glints = emitter(s, triple, "glints", {0.5f, 0.5f}, {0.f, 0.f});
    // Borrows the confetti's motion and fade; the sprite and colours are swapped afterwards,
    // because this call sets both.
    confetti(glints, 40, 1600.f);
    glints.sprite = IconPainter::icon(Icon::Sparkle, 48);
    glints.startColors = {Color::white(), Color(1.f, 0.9f, 0.45f)};
    h.money = {&pay, &triple};
    return h;
}

} // namespace content
