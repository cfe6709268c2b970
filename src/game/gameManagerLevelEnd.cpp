// The end of a level: the level-completed sequence, the match panel, the two choices, the decoration, the
// customer's pickup and pay-out, and the commands of the panels (restart, home, haptics, rating).

#include <exception>

#include "cream/CreamDispenser.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/NodeSwitch.h"
#include "game/calcUtils.h"
#include "game/config/SaveKeys.h"
#include "game/config/iceCreamConfig.h"
#include "game/config/levelConfig.h"
#include "game/gameManager.h"
#include "platform/SaveStore.h"
#include "platform/haptics/iOSHapticController.h"
#include "services/ServiceHub.h"
#include "services/ads/advert.h"
#include "services/ads/cnAdvert.h"
#include "services/analytics/eventsScript.h"

namespace game {

using config::SaveKeys;
using platform::HapticKind;
namespace tween = engine::tween;

// ---------------------------------------------------------------------------------------------------
// completion and the match panel

void gameManager::startLevelCompleted() {
    // Menu is accepted as well as Playing, so a stack completed before play was registered still
    // ends the level. Completed, Choosing and Finishing are refused.
    if (_flow != GameFlow::Menu && _flow != GameFlow::Playing) {
        engine::Log::warning("gameManager: the stack was reported complete again; the level ends once");
        return;
    }
    // The flow moves on before the routine starts, so a second report in the same frame is already
    // turned away; showMatchPanel also requires this state.
    _flow = GameFlow::Completed;
    lockLevelExits();
    startRoutine(levelCompleted());
}

// Only switches off the buttons' input. The flow checks in restartGame and goHome refuse a late
// call that reaches them by another way.
void gameManager::lockLevelExits() {
    // From here the level pays out: a restart or home would replay a level whose money was taken.
    for (const auto& button : restartAndHomeBtns)
        if (button)
            button->interactable = false;
}

// Runs from the last score to the first end panel. The flow stays Completed throughout, and the
// player has no choice to make until showMatchPanel has run.
engine::Routine gameManager::levelCompleted() {
    // The machine may have stopped the pour before this frame's scoring: the last portions count too.
    score();
    if (auto* relay = services::eventsScript::instance.get())
        relay->levelFinished(level);
    platform::iOSHapticController::trigger(HapticKind::Success);
    gameStarted = false;
    // The bar runs to full whatever the score, because it stands for the finished pour; the match
    // percentage is a separate value with its own bar.
    if (levelProgressBar)
        tween::fillTo(*levelProgressBar, 1.f, 0.25f).ease(tween::Ease::Linear);
    NodeSwitch::set(levelCompletedFx, true);
    co_await engine::wait(1.f);
    // On the second path the match panel comes later, through the box panel's "next" button, so
    // the flow must still be Completed when that is pressed.
    if (isOldConfig)
        showMatchPanel();
    else
        mysteryBoxProgress();
}

// Completed alone is not enough, since the flow has that value during the effect and the mystery
// box too. Choosing and Finishing give false, which is what makes either choice count once.
bool gameManager::choiceOpen() const {
    return _flow == GameFlow::Completed && _matchPanelShown;
}

// Despite the name, nothing is shown or hidden here: the buttons stay as they are and only take or
// refuse input.
void gameManager::showMatchChoices(bool interactable) {
    if (collectBtn)
        collectBtn->interactable = interactable;
    if (tripleCollectBtn)
        tripleCollectBtn->interactable = interactable;
}

void gameManager::showMatchPanel() {
    if (_flow != GameFlow::Completed || _matchPanelShown) {
        engine::Log::info("gameManager: the match panel opens once, after the level is complete");
        return;
    }
    _matchPanelShown = true;
    // Settled while the box panel is still up, before the next line hides it, so that bursts
    // already owed are not left behind.
    settleMysteryBox();
    NodeSwitch::set(mysteryBoxPanel, false);
    NodeSwitch::set(gamePanel, false);
    NodeSwitch::set(matchPanel, true);
    if (dispenerScript && dispenerScript->creamTap)
        dispenerScript->creamTap->setActive(false);
    showMatchChoices(true);

    // One copy feeds the label, the bar, both offers and the stars, so they all agree on the same
    // result.
    const float p = percentage;
    // The count-up takes 0.02 s per percent: 75% runs for 1.5 s, 100% for 2 s.
    const float countUp = p * 0.02f;
    const std::string prefix = edition("game.match", "match label");
    tween::Sequence seq = tween::sequence(*this, scene());
    auto shown = tween::value(*this, scene(), 0.f, p, countUp, [this, prefix](float v) {
        // Truncated, so "75%" always goes with three stars.
        if (matchLabel)
            matchLabel->text = prefix + std::to_string(int(v)) + "%";
    });
    shown.ease(tween::Ease::OutQuad);
    // Joined tweens run side by side, so bar and number climb together with the same length and
    // easing. Without a bar the number counts alone.
    if (matchProgressBar) {
        seq.append(tween::fillTo(*matchProgressBar, p / 100.f, countUp).ease(tween::Ease::OutQuad));
        seq.join(shown);
    } else {
        seq.append(shown);
    }
    seq.tween().delay(0.2f);

    // The label reference is captured by value because the tween goes on after this method has
    // returned; it is tested at each step in case the label is gone by then.
    const auto offer = [this](const engine::Ref<engine::ui::Text>& label, float amount) {
        tween::value(*this, scene(), 0.f, amount, 0.5f,
                     [label](float v) {
                         if (label)
                             label->text = "+" + calcUtils::FormatNumber(v);
                     })
            .ease(tween::Ease::OutQuad)
            .delay(0.2f);
    };
    // The factors 2 and 6 must match those of the pay-out in levelFinishAnimation, or the player
    // is promised another sum than is paid. At 75% the labels end at 150 and 450.
    offer(collectLabel, p * 2.f);
    offer(tripleCollectLabel, p * 6.f);

    startRoutine(giveMatchStars(p));
}

// The parameter hides the member of the same name, so the stars follow the value handed over at
// the start, even across the waits.
engine::Routine gameManager::giveMatchStars(float percentage) {
    for (size_t i = 0; i < matchStars.size(); ++i) {
        // Star i needs 25 x (i + 1) percent: 75 lights three, 74.9 only two. Thresholds rise with
        // i, so after the first miss the rest are skipped too, without any waiting.
        if (percentage < 25.f * float(i + 1))
            continue;
        // The wait comes before each star, so three stars light about 0.65, 1.3 and 1.95 s after
        // the start.
        co_await engine::wait(0.65f);
        platform::iOSHapticController::trigger(HapticKind::HeavyImpact);
        engine::Services::audio().play(engine::SoundId::StarLit);
        engine::Node* star = matchStars[i].get();
        if (star && star->childCount() > 1)
            star->child(1).setActive(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// the two choices

void gameManager::goToNxtLvl() {
    if (!choiceOpen()) {
        engine::Log::info(
            "gameManager: the plain choice counts only once, while the match panel waits for it");
        return;
    }
    // Closes the choice before the ad and the routine begin; a second press, or a press on the
    // rewarded button, then fails choiceOpen and cannot pay twice.
    _flow = GameFlow::Finishing;
    showMatchChoices(false);
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    if (auto* ads = services::advert::instance.get())
        ads->showInterstitial();
    startRoutine(levelFinishAnimation());
}

bool gameManager::rewardedAdOnScreen() const {
    if (isChinese && services::cnAdvert::instance) {
        // The Chinese coordinator pauses the game exactly while its reward video is up, and grants the reward
        // in the same callback that resumes it.
        return scene().time().timeScale() == 0.f;
    }
    auto* ads = services::advert::instance.get();
    return ads && ads->rewardOpen();
}

// Only "decoration" changes the flow, as it is one of the two level-end choices. "mysteryBox"
// depends on the box state, and "gems" is passed on without a state check.
void gameManager::showRewardedAd(const std::string& param) {
    if (param != "decoration" && param != "mysteryBox" && param != "gems")
        return;
    if (param == "decoration") {
        if (!choiceOpen()) {
            engine::Log::info(
                "gameManager: the rewarded choice counts only once, while the match panel waits");
            return;
        }
        // Must precede the ad request: startDecorateIceCream pays only in Choosing, so a reward
        // granted during the request itself would otherwise be refused.
        _flow = GameFlow::Choosing;
        showMatchChoices(false);
    }
    // Earned and Opened are the two states in which a reward is still on offer: first the opening,
    // then the doubling.
    if (param == "mysteryBox" && _boxState != BoxState::Earned && _boxState != BoxState::Opened) {
        engine::Log::info("gameManager: the mystery box owes nothing now; no ad is asked for");
        return;
    }
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    // The Chinese edition falls back to the general coordinator when its own is not running.
    if (isChinese && services::cnAdvert::instance)
        services::cnAdvert::instance->showRewardedVideo(param);
    else if (auto* ads = services::advert::instance.get())
        ads->showRewardedVideo(param);
    else
        engine::Log::warning("gameManager: no ad coordinator is running; no rewarded ad");
    // Puts the choice back when the request brought no ad, so the player is not stuck with two
    // dead buttons. If the reward was already granted, the flow is Finishing and this leaves it
    // alone.
    if (_flow == GameFlow::Choosing && !rewardedAdOnScreen()) {
        engine::Log::info("gameManager: no rewarded ad could be shown; both choices stay open");
        _flow = GameFlow::Completed;
        showMatchChoices(true);
    }
}

void gameManager::startDecorateIceCream() {
    if (_flow != GameFlow::Choosing) {
        engine::Log::warning(
            "gameManager: a decoration reward arrived while none was awaited; nothing is paid");
        return;
    }
    // Leaving Choosing here makes a repeated reward callback fail the check above, so the
    // decoration and its pay-out start once.
    _flow = GameFlow::Finishing;
    startRoutine(decorateIceCream());
}

// On the rewarded path this runs twice, from decorateIceCream and again from levelFinishAnimation;
// the second pass hides the same nodes again.
void gameManager::hidePlayChrome() {
    // The target picture's frame, and the bar that holds the three tap buttons.
    if (targetImg && targetImg->node().parent())
        targetImg->node().parent()->setActive(false);
    engine::Node* tap = dispenerScript ? dispenerScript->tapBtns[0].get() : nullptr;
    if (tap && tap->parent() && tap->parent()->parent())
        tap->parent()->parent()->setActive(false);
}

engine::Routine gameManager::decorateIceCream() {
    // Set before anything that can fail: levelFinishAnimation reads it for the animation, the
    // waits, the effects and the sum, so the triple reward is paid even when no decoration can be
    // placed.
    tripleMoney = true;
    NodeSwitch::set(matchPanel, false);
    NodeSwitch::set(gamePanel, true);
    NodeSwitch::set(framePanel, false);
    hidePlayChrome();
    NodeSwitch::oneAtRandom(decorateFx);

    const config::levelData* L = currentLevel();
    // Stays null without a level or configuration, or when the type lies outside the table; the
    // cast turns a negative type into a huge index, which fails the test as well.
    const config::iceCreamData* T =
        L && _iceCreamConfig && size_t(L->iceCreamType) < _iceCreamConfig->iceCreamData.size()
            ? &_iceCreamConfig->iceCreamData[size_t(L->iceCreamType)]
            : nullptr;
    if (T && !T->decorations.empty()) {
        const std::string& name =
            T->decorations[size_t(engine::Random::range(0, int(T->decorations.size())))];
        // The configuration names decorations, while the gallery entry stores an index into the
        // scene's list, so the name is looked up here. The first match wins.
        int index = -1;
        for (size_t i = 0; i < decorations.size() && index < 0; ++i)
            if (decorations[i] && decorations[i]->name() == name)
                index = int(i);
        if (index >= 0) {
            engine::Node& piece = *decorations[size_t(index)];
            const int pieces = piece.childCount();
            // Kept in the member because pickup() later hangs this piece on the cone.
            spawnedDecoration =
                scene().instantiate(piece, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
            // The wait grows with the template's child count, so the photo follows the whole
            // decoration: 10 pieces give 2.9 s.
            co_await engine::wait(float(pieces) * 0.24f + 0.5f);
            try {
                TakeScreenShot(index);
            } catch (const std::exception& e) {
                engine::Log::error(std::string("gameManager: the photo failed (") + e.what() +
                                   "); the level goes on");
            }
        } else {
            engine::Log::warning("gameManager: the scene has no decoration \"" + name +
                                 "\"; the ice cream is not decorated and no gallery entry is made");
        }
    } else {
        engine::Log::warning("gameManager: the level's ice cream type has no decorations");
    }
    // Reached with or without a decoration or photo, so the level is paid and advanced in every
    // case.
    co_await levelFinishAnimation();
}

engine::Routine gameManager::levelFinishAnimation() {
    NodeSwitch::set(matchPanel, false);
    NodeSwitch::set(gamePanel, true);
    hidePlayChrome();

    // The customer of this level reaches for the cone; its animation calls pickup().
    engine::Node* customer = nullptr;
    if (customers && customers->childCount() > 0) {
        // Takes the first active figure; if none is active, the first child stands in.
        for (int i = 0; i < customers->childCount() && !customer; ++i)
            if (customers->child(i).activeSelf())
                customer = &customers->child(i);
        if (!customer)
            customer = &customers->child(0);
    } else {
        engine::Log::warning("gameManager: no customer figures under 'customers'; nobody takes the cone");
    }
    if (customer) {
        if (auto* animator = customer->getComponentInChildren<engine::anim::Animator>(true))
            animator->setBool(tripleMoney ? "pickupwow" : "pickup", true);
        else
            engine::Log::warning("gameManager: the customer '" + customer->name() + "' has no animator");
    }

    // Timed, not tied to the animation, so the pay-out comes even without a customer or animator:
    // after 3.25 s in all for triple money, 2.7 s otherwise.
    co_await engine::wait(tripleMoney ? 2.25f : 1.7f);
    co_await engine::wait(1.f);

    if (!moneyFxs.empty())
        NodeSwitch::set(moneyFxs[0], true);
    if (tripleMoney && moneyFxs.size() > 1)
        NodeSwitch::set(moneyFxs[1], true);
    // At 80% this pays 160, or 480 with the rewarded choice.
    const float payOut = percentage * (tripleMoney ? 6.f : 2.f);
    engine::Services::audio().play(engine::SoundId::Coins);
    addMoney(double(payOut));

    co_await engine::wait(2.f);
    platform::iOSHapticController::trigger(HapticKind::MediumImpact);
    if (isChinese)
        if (auto* cn = services::cnAdvert::instance.get())
            cn->logEvent("gt_levelup", {{"lev", std::to_string(level)},
                                        {"method", "level completed"},
                                        {"aflev", std::to_string(level + 1)}});
    // This level's gallery photo is committed before the level advances, so a game killed in between
    // never goes on to the next level without it. At play speed its encoding ended long ago; a headless
    // run that plays faster than the store's worker waits for it here (real time only, no game frames).
    guardedSave("the gallery photo", [](platform::SaveStore& s) { s.flush(); });
    const int next = level + 1;
    // guardedSave reports a failure as false instead of throwing, so the reload below still
    // happens, and the remembered number lets it go on to the next level.
    if (!guardedSave("the next level", [next](platform::SaveStore& s) { s.save(SaveKeys::level, next); }))
        keepUnsavedLevel(next);
    reloadScene();
}

// ---------------------------------------------------------------------------------------------------
// pickup

void gameManager::pickup() {
    if (_pickedUp) {
        engine::Log::info("gameManager: the cone has been picked up already");
        return;
    }
    engine::Node* hand = scene().findWithTag("hand");
    if (!hand) {
        engine::Log::warning("gameManager: no object tagged \"hand\"; the cone stays on the counter");
        return;
    }
    // The loop has no break, so with several cones shown the last one becomes the target that
    // carries cream and decoration, though all of them move to the hand.
    engine::Node* target = nullptr;
    for (const auto& cone : cones)
        if (cone && cone->activeInHierarchy())
            target = cone.get();
    if (!target) {
        engine::Log::warning("gameManager: no cone is shown; the customer takes nothing");
        return;
    }
    // Set only once a hand and a cone are found, so an attempt that failed above can be repeated.
    _pickedUp = true;
    for (const auto& cone : cones)
        if (cone && cone->activeInHierarchy())
            cone->setParent(hand, true);

    // The strands (the dispenser's children after its nozzle and arm) keep their last shape and go along.
    if (dispenerScript) {
        engine::Node& d = dispenerScript->node();
        // Collected first, because setParent takes a strand out of the dispenser's children and
        // shifts the later indices; moving them inside the index loop would skip some.
        std::vector<engine::Node*> strands;
        for (int i = 2; i < d.childCount(); ++i)
            strands.push_back(&d.child(i));
        for (engine::Node* strand : strands) {
            if (auto* skin = strand->getComponent<cream::CreamSkin>())
                skin->setEnabled(false);
            strand->setParent(target, true);
        }
    }
    // Empty after the plain choice, or when no decoration could be placed.
    if (spawnedDecoration)
        spawnedDecoration->setParent(target, true);

    const float offset = holdingOffsetOf ? holdingOffsetOf(*target) : 0.f;
    tween::moveXTo(*target, target->position().x + offset, 0.1f);
}

// ---------------------------------------------------------------------------------------------------
// panel commands

void gameManager::restartGame() {
    // The level number is not saved on this path, so the reload brings the same level again. Past
    // completion that would replay a level that pays out, hence the check.
    if (_flow != GameFlow::Menu && _flow != GameFlow::Playing) {
        engine::Log::info("gameManager: restart is closed once the level is complete");
        return;
    }
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    if (auto* ads = services::advert::instance.get())
        ads->showInterstitial();
    platform::iOSHapticController::trigger(HapticKind::MediumImpact);
    reloadScene();
}

void gameManager::goHome() {
    if (_flow != GameFlow::Menu && _flow != GameFlow::Playing) {
        engine::Log::info("gameManager: home is closed once the level is complete");
        return;
    }
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    platform::iOSHapticController::trigger(HapticKind::MediumImpact);
    reloadScene();
}

void gameManager::reloadScene() {
    scene().requestReload();
}

void gameManager::toggleHaptic() {
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    bool on = false;
    try {
        // The setting is stored as the presence of its key, so the new state is the opposite of
        // what is found: key present means on now, off after this press.
        on = !store().exists(SaveKeys::haptic);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("gameManager: cannot read the haptics setting (") + e.what() + ")");
        return;
    }
    const bool saved = guardedSave("the haptics setting", [on](platform::SaveStore& s) {
        if (on)
            s.save(SaveKeys::haptic, SaveKeys::on);
        else
            s.deleteKey(SaveKeys::haptic);
    });
    // Icons and switch change only after the save succeeded, so what the player sees and feels
    // stays in line with the stored setting.
    if (!saved)
        return;
    if (hapticBtn) {
        engine::Node& icons = hapticBtn->node();
        if (icons.childCount() > 1) {
            icons.child(0).setActive(on);
            icons.child(1).setActive(!on);
        }
    }
    if (auto* sw = platform::iOSHapticController::instance.get())
        sw->toggle = on;
}

void gameManager::openStoreForRating(bool param) {
    engine::Services::audio().play(engine::SoundId::ButtonClick);
    NodeSwitch::set(ratingPanel, false);
    // Saved for both answers, and before the store page opens and may take the player out of the
    // game.
    guardedSave("the rating answer", [](platform::SaveStore& s) { s.save(SaveKeys::ratingGiven, true); });
    if (!param)
        return;
    const std::string& url = services::ServiceHub::settings().storePageUrl;
    if (url.empty())
        engine::Log::warning("gameManager: no store page address is set (settings: storePageUrl)");
    else
        engine::Services::openUrl(url);
}

} // namespace game
