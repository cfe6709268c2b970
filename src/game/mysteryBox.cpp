/*
 * Plays the box's idle bob and turns each burst the controller owes into a haptic, a sound, a
 * rising label and a flight of gems. spawnGems first asks the gameManager for a burst, so the
 * number of pay-outs is decided there. The reward is credited as a whole before a gem flies, and
 * each gem then reports through gemArrived. The bob and the bursts share _reward: once it is
 * drawn, showing the box again no longer starts the bob.
 */
#include "game/mysteryBox.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPosition.h"
#include "game/gameManager.h"
#include "platform/haptics/iOSHapticController.h"

namespace game {
namespace {

namespace tween = engine::tween;

/// Where the label and the gems appear under `parent`: above the box.
constexpr engine::Vec3 kBurstPoint{0.f, 250.f, 0.f};
// The reach to each side of the burst point, in the parent's local units: gems spread over x from
// -200 to 200 and y from 50 to 450.
constexpr float kScatter = 200.f;

} // namespace

void mysteryBox::onEnable() {
    // A running bob must not be doubled, and after a burst a new bob would work from the enlarged
    // scale.
    if (_idle.active() || _reward != -1)
        return;
    // The scale set in the scene is the resting size, so each 1.2 s round ends exactly where it
    // began and the endless loop does not drift.
    const engine::Vec3 base = node().localScale();
    tween::Sequence bob = tween::sequence(node(), scene());
    bob.append(tween::scaleTo(node(), base * idleScale, 0.6f).ease(tween::Ease::InOutSine));
    bob.append(tween::scaleTo(node(), base, 0.6f).ease(tween::Ease::InOutSine));
    _idle = bob.tween();
    _idle.loops(-1);
}

void mysteryBox::spawnGems() {
    engine::Node* manager = scene().findWithTag("manager");
    gameManagerScript = manager ? manager->getComponent<gameManager>() : nullptr;
    gameManager* gm = gameManagerScript.get();
    if (!gm) {
        engine::Log::warning("mysteryBox: no game controller on an object tagged \"manager\"; no gems");
        return;
    }
    // From here the burst counts as made, so each path below with a reward of at least 1 has to
    // credit it.
    if (!gm->takeMysteryBoxBurst()) {
        engine::Log::info("mysteryBox: no burst is owed now (the box is not open or already doubled)");
        return;
    }

    platform::iOSHapticController::trigger(platform::HapticKind::Success);
    engine::Services::audio().play(engine::SoundId::MysteryBox);
    // The bob changes the same scale, so it has to end before the box grows.
    _idle.kill();
    tween::scaleTo(node(), openScale, 0.2f);

    // The upper bound is excluded: 20 and 51 give 20 to 50 gems.
    if (_reward == -1)
        _reward = engine::Random::range(minGems, maxGems);

    engine::Node* under = parent.get();
    if (amountTemplate) {
        engine::Node& label =
            scene().instantiate(*amountTemplate, kBurstPoint, engine::Quat(1.f, 0.f, 0.f, 0.f));
        label.setParent(under, true);
        label.setLocalPosition(kBurstPoint);
        label.setLocalScale(engine::Vec3(1.f));
        engine::ui::Text* text = label.getComponentInChildren<engine::ui::Text>(true);
        if (text)
            text->text = "+" + std::to_string(_reward);
        // The label rises for one second and then fades for another; without a text it only rises.
        // It is destroyed at the end, through a reference that is tested in case it has gone
        // earlier.
        tween::Sequence rise = tween::sequence(label, scene());
        rise.append(tween::localMoveYTo(label, kBurstPoint.y + 100.f, 1.f));
        if (text)
            rise.append(tween::fadeTo(*text, 0.f, 1.f));
        engine::Ref<engine::Node> gone(label);
        rise.tween().onComplete([gone] {
            if (gone)
                gone->destroy();
        });
    } else {
        engine::Log::warning("mysteryBox: no amount label template set");
    }

    if (_reward < 1)
        return;
    // The balance takes the whole burst now; the gems in the air only count up the labels.
    gm->creditFlyingGems(_reward);
    // The arrivals are reported at once here, one per gem, so the labels still catch up with the
    // credited balance.
    if (!gemTemplate) {
        engine::Log::warning("mysteryBox: no gem template set; the gems are credited without a flight");
        for (int i = 0; i < _reward; ++i)
            gm->gemArrived();
        return;
    }
    engine::Ref<gameManager> receiver(gm);
    for (int i = 0; i < _reward; ++i) {
        engine::Node& g =
            scene().instantiate(*gemTemplate, node().position(), engine::Quat(1.f, 0.f, 0.f, 0.f), under);
        g.setLocalPosition(kBurstPoint);
        g.setLocalScale(engine::Vec3(1.f));
        const engine::Vec3 local = g.localPosition();
        const float sx = engine::Random::range(local.x - kScatter, local.x + kScatter);
        const float sy = engine::Random::range(local.y - kScatter, local.y + kScatter);
        // Each gem draws its own times, so the swarm leaves and arrives spread out.
        const float out = engine::Random::range(0.3f, 0.6f);
        const float in = engine::Random::range(0.25f, 0.5f);

        tween::Sequence flight = tween::sequence(g, scene());
        flight.append(tween::localMoveTo(g, {sx, sy, 0.f}, out).ease(tween::Ease::OutBack));
        // The counter's place is taken now; on screen it is found through the UI layout, so the gem lands on
        // the label whichever panel holds it.
        const auto over =
            destinationT ? engine::ui::UiPosition::localPositionOver(g, *destinationT) : std::nullopt;
        // If the layout gives no position, the gem flies to the counter's plain position. With no
        // counter set it only scatters, and still counts as arrived.
        if (over)
            flight.append(tween::localMoveTo(g, *over, in).ease(tween::Ease::Linear));
        else if (destinationT)
            flight.append(tween::moveTo(g, destinationT->position(), in).ease(tween::Ease::Linear));
        engine::Ref<engine::Node> gem(g);
        // The arrival is reported even if the gem itself has gone, as long as the controller still
        // exists.
        flight.tween().onComplete([gem, receiver] {
            if (receiver)
                receiver->gemArrived();
            if (gem)
                gem->destroy();
        });
    }
}

} // namespace game
