/*
 * Creates the particle effects for payments, finished levels and decorations, plus two bursts for
 * the user interface. The helpers coins(), sparkles() and confetti() write whole groups of emitter
 * fields, and the builders then adjust single values, so an adjustment must come after the helper
 * call or it is overwritten. World effects hang under roots that a timedDisabler switches off
 * again, and they are returned inactive, to be played by activating the root. The interface bursts
 * have no such timer.
 */
#include "content/props/SceneEffects.h"

#include <string>

#include "content/props/EffectArt.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/RectTransform.h"
#include "presentation/timedDisabler.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::ParticleEmitter;
using engine::Vec3;

namespace {

// Text that can't be parsed becomes white instead of failing, so a mistyped colour shows up only
// as an untinted particle.
Color hex(const char* text) {
    return Color::fromHex(text).value_or(Color::white());
}

const std::vector<Color>& party() {
    static const std::vector<Color> colors = {hex("#FF6F91"), hex("#FFC75F"), hex("#7BD389"),
                                              hex("#5FB8FF"), hex("#B388FF"), hex("#FF9F45")};
    return colors;
}

/// Fades a particle in quickly and out over its last part.
engine::ColorGradient fadeOut(float from = 0.7f) {
    return {{0.f, Color(1.f, 1.f, 1.f, 0.f)},
            {0.06f, Color::white()},
            {from, Color::white()},
            {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
}

ParticleEmitter& emitter(engine::Scene& s, Node& parent, const std::string& name, Vec3 at) {
    Node& n = s.createNode(name, &parent);
    n.setLocalPosition(at);
    return n.addComponent<ParticleEmitter>();
}

/// A root for a world effect, switched off `life` seconds after each showing.
Node& effectRoot(engine::Scene& s, const std::string& name, Vec3 at, float life) {
    Node& n = s.createNode(name);
    n.setPosition(at);
    n.addComponent<presentation::timedDisabler>().delay = life;
    return n;
}

// Preset for things thrown up from the till; `speed` is the fastest launch and the slowest is 70
// percent of it, so 8 gives 5.6 to 8. It sets no start colours, because the coin sprite is already
// coloured.
void coins(ParticleEmitter& e, int count, float speed) {
    e.sprite = EffectArt::coin();
    e.bursts = {{0.f, count}};
    e.duration = 0.5f;
    e.direction = {-0.15f, 1.f, -0.1f};
    e.spread = 38.f;
    e.speedMin = speed * 0.7f;
    e.speedMax = speed;
    e.gravity = {0.f, -13.f, 0.f};
    e.lifetimeMin = 1.1f;
    e.lifetimeMax = 1.5f;
    e.sizeMin = 0.3f;
    e.sizeMax = 0.42f;
    e.spinMin = -400.f;
    e.spinMax = 400.f;
    e.colorOverLife = fadeOut(0.8f);
    e.radius = 0.25f;
}

void sparkles(ParticleEmitter& e, int count, float radius, float life) {
    e.sprite = EffectArt::sparkle();
    e.additive = true;
    e.bursts = {{0.f, count}};
    e.radius = radius;
    e.spread = 180.f;
    e.speedMin = 0.3f;
    e.speedMax = 1.4f;
    e.gravity = {0.f, 0.6f, 0.f};
    e.lifetimeMin = life * 0.6f;
    e.lifetimeMax = life;
    e.sizeMin = 0.25f;
    e.sizeMax = 0.6f;
    e.startColors = {Color::white(), hex("#FFF2A8"), hex("#FFD1EC")};
    // Sparkles swell to full size in the first quarter of their life and then shrink to nothing,
    // so they need no opacity ramp to end softly.
    e.sizeOverLife = {{0.f, 0.2f}, {0.25f, 1.f}, {1.f, 0.f}};
    e.rotationMax = 90.f;
}

void confetti(ParticleEmitter& e, int count, Vec3 direction, float speed) {
    e.sprite = EffectArt::confetti();
    e.bursts = {{0.f, count}};
    e.duration = 0.5f;
    e.direction = direction;
    e.spread = 22.f;
    e.speedMin = speed * 0.6f;
    e.speedMax = speed;
    e.gravity = {0.f, -5.5f, 0.f};
    e.drag = 0.9f;
    e.lifetimeMin = 2.4f;
    e.lifetimeMax = 3.2f;
    e.sizeMin = 0.09f;
    e.sizeMax = 0.15f;
    e.rotationMax = 360.f;
    e.spinMin = -540.f;
    e.spinMax = 540.f;
    e.startColors = party();
    e.colorOverLife = fadeOut(0.85f);
}

} // namespace

SceneEffects::Handles SceneEffects::build(engine::Scene& s, Vec3 spot) {
    Handles h;
    // Money: coins spring from the counter where the customer paid.
    const Vec3 till = spot + Vec3(0.9f, -1.3f, -2.6f);
    {
        Node& root = effectRoot(s, "moneyFx", till, 2.f);
        coins(emitter(s, root, "coins", Vec3(0.f)), 18, 8.f);
        sparkles(emitter(s, root, "shine", {0.f, 0.8f, 0.f}), 10, 0.6f, 0.8f);
        root.setActive(false);
        h.moneyFxs.push_back(&root);
    }
    {
        Node& root = effectRoot(s, "tripleMoneyFx", till, 2.6f);
        auto& many = emitter(s, root, "coins", Vec3(0.f));
        coins(many, 30, 10.f);
        // Takes the place of the single burst that coins() wrote, staggering the coins in steps of
        // a quarter second so that the fountain lasts longer than the plain payment's.
        many.bursts = {{0.f, 12}, {0.25f, 10}, {0.5f, 10}};
        auto& notes = emitter(s, root, "notes", {0.f, 0.3f, 0.f});
        // Notes reuse the coin preset for its launch and fade. The lines below swap the sprite and
        // make the notes larger, slower to fall and slower to spin, so that they flutter behind
        // the coins.
        coins(notes, 10, 7.5f);
        notes.sprite = EffectArt::note();
        notes.sizeMin = 0.42f;
        notes.sizeMax = 0.56f;
        notes.gravity = {0.f, -6.f, 0.f};
        notes.drag = 1.2f;
        notes.lifetimeMin = 1.6f;
        notes.lifetimeMax = 2.1f;
        notes.spinMin = -160.f;
        notes.spinMax = 160.f;
        sparkles(emitter(s, root, "shine", {0.f, 1.f, 0.f}), 24, 1.f, 1.2f);
        root.setActive(false);
        // Order matters to anyone choosing by index: the plain payment is entry 0 and this larger
        // one entry 1.
        h.moneyFxs.push_back(&root);
    }
    // Level completed: confetti from the lower corners, in front of everything, and sparkles round the top.
    {
        Node& root = effectRoot(s, "levelCompletedFx", spot, 3.6f);
        // The two emitters mirror each other in x and lean inwards, so their 55 pieces each cross
        // over the middle.
        confetti(emitter(s, root, "confettiLeft", {-2.1f, -2.f, -8.f}), 55, {0.3f, 1.f, 0.f}, 12.f);
        confetti(emitter(s, root, "confettiRight", {2.1f, -2.f, -8.f}), 55, {-0.3f, 1.f, 0.f}, 12.f);
        sparkles(emitter(s, root, "sparkles", {0.f, 1.6f, -1.6f}), 30, 1.6f, 1.1f);
        root.setActive(false);
        h.levelCompletedFx = &root;
    }
    // Decoration: one of four celebrations round the ice cream.
    {
        Node& root = effectRoot(s, "decorateSparkles", spot, 2.6f);
        auto& e = emitter(s, root, "sparkles", {0.f, 1.8f, -1.2f});
        sparkles(e, 20, 1.7f, 1.2f);
        // A steady stream follows the opening burst of 20: 36 a second for 1.2 seconds adds about
        // 43. The last ones can live until 2.4 seconds, within the root's 2.6.
        e.rate = 36.f;
        e.duration = 1.2f;
        root.setActive(false);
        h.decorateFx.push_back(&root);
    }
    {
        Node& root = effectRoot(s, "decorateHearts", spot, 2.8f);
        auto& e = emitter(s, root, "hearts", {0.f, 0.6f, -1.6f});
        e.sprite = EffectArt::heart();
        e.bursts = {{0.f, 10}, {0.3f, 8}, {0.6f, 8}};
        e.radius = 1.4f;
        e.direction = {0.f, 1.f, 0.f};
        e.spread = 25.f;
        e.speedMin = 1.2f;
        e.speedMax = 2.4f;
        e.gravity = {0.f, 0.5f, 0.f};
        e.lifetimeMin = 1.5f;
        e.lifetimeMax = 2.1f;
        e.sizeMin = 0.3f;
        e.sizeMax = 0.55f;
        e.rotationMin = -20.f;
        e.rotationMax = 20.f;
        e.startColors = {hex("#FF5C8A"), hex("#FF8FB1"), hex("#FFB3C6")};
        e.colorOverLife = fadeOut(0.6f);
        e.sizeOverLife = {{0.f, 0.3f}, {0.2f, 1.f}, {1.f, 0.9f}};
        root.setActive(false);
        h.decorateFx.push_back(&root);
    }
    {
        Node& root = effectRoot(s, "decorateStars", spot, 2.f);
        auto& e = emitter(s, root, "stars", {0.f, 2.f, -1.6f});
        e.sprite = EffectArt::star();
        e.bursts = {{0.f, 34}};
        e.spread = 180.f;
        e.speedMin = 3.f;
        e.speedMax = 5.5f;
        e.drag = 2.2f;
        e.gravity = {0.f, -1.f, 0.f};
        e.lifetimeMin = 1.f;
        e.lifetimeMax = 1.5f;
        e.sizeMin = 0.25f;
        e.sizeMax = 0.5f;
        e.spinMin = -200.f;
        e.spinMax = 200.f;
        e.startColors = {hex("#FFD23F"), hex("#FFE680"), hex("#FFFFFF")};
        e.colorOverLife = fadeOut(0.6f);
        sparkles(emitter(s, root, "flash", {0.f, 2.f, -1.6f}), 12, 0.5f, 0.6f);
        root.setActive(false);
        h.decorateFx.push_back(&root);
    }
    {
        Node& root = effectRoot(s, "decorateConfetti", spot, 3.6f);
        auto& e = emitter(s, root, "confetti", {0.f, 6.5f, -2.f});
        // Only the look of the preset is wanted here. The burst is cleared and replaced by a
        // shower of 90 a second for 1.2 seconds, about 108 pieces, falling from a wide area above
        // the ice cream. The last may live until 1.2 + 2.4 = 3.6 seconds, exactly the root's
        // delay, so lengthening either value means raising that delay too.
        confetti(e, 0, {0.f, -1.f, 0.f}, 1.f);
        e.bursts = {};
        e.rate = 90.f;
        e.duration = 1.2f;
        e.radius = 3.f;
        e.gravity = {0.f, -2.5f, 0.f};
        e.lifetimeMin = 2.f;
        e.lifetimeMax = 2.4f;
        root.setActive(false);
        h.decorateFx.push_back(&root);
    }
    return h;
}

// Every distance, speed and gravity is a multiple of `size`, so the burst keeps its shape at any
// scale. A size of 100 gives speeds of 200 to 400 and stars 14 to 26 across. Unlike uiConfetti(),
// it returns the node still active.
Node& SceneEffects::uiStarBurst(engine::Scene& s, Node& parent, float size) {
    Node& n = s.createNode("starBurst", &parent);
    n.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {size, size});
    auto& e = n.addComponent<ParticleEmitter>();
    e.space = ParticleEmitter::Space::Local;
    e.sprite = EffectArt::star();
    e.bursts = {{0.f, 14}};
    e.duration = 0.4f;
    e.spread = 180.f;
    e.radius = size * 0.2f;
    e.speedMin = size * 2.f;
    e.speedMax = size * 4.f;
    e.drag = 3.f;
    e.gravity = {0.f, -size * 2.f, 0.f};
    e.lifetimeMin = 0.5f;
    e.lifetimeMax = 0.8f;
    e.sizeMin = size * 0.14f;
    e.sizeMax = size * 0.26f;
    e.spinMin = -360.f;
    e.spinMax = 360.f;
    e.startColors = {hex("#FFD23F"), hex("#FFF2A8"), hex("#FFFFFF")};
    e.colorOverLife = fadeOut(0.5f);
    return n;
}

Node& SceneEffects::uiConfetti(engine::Scene& s, Node& parent) {
    Node& n = s.createNode("unlockConfetti", &parent);
    n.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {20.f, 20.f});
    auto& e = n.addComponent<ParticleEmitter>();
    // The world confetti in canvas units: a wider fan, faster, heavier and bigger.
    confetti(e, 80, {0.f, 1.f, 0.f}, 1400.f);
    // These lines must follow confetti(), which takes only the speed from its caller and writes
    // world-scale gravity and sizes. Left at 0.09 to 0.15, the pieces would be far smaller than
    // one canvas unit.
    e.spread = 70.f;
    e.gravity = {0.f, -2200.f, 0.f};
    e.drag = 1.2f;
    e.lifetimeMin = 1.8f;
    e.lifetimeMax = 2.6f;
    e.sizeMin = 18.f;
    e.sizeMax = 30.f;
    // Returned switched off and without a timedDisabler, so the caller decides when it shows and
    // when it is hidden again.
    n.setActive(false);
    return n;
}

} // namespace content
