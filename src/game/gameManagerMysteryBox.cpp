// The mystery box: its progress after each completed level, and its opening and doubling.

#include "cream/CreamDispenser.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/SaveKeys.h"
#include "game/config/SavedValues.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/SaveStore.h"

namespace game {

using config::SaveKeys;
namespace tween = engine::tween;

// Adds the finished level to the count, saves it, then plays the bar and the label from the old
// value to the new one. What follows, the Next button and an earned box, waits for the label's
// count to end.
void gameManager::mysteryBoxProgress() {
    if (mysteryBoxPanel)
        mysteryBoxPanel->setActive(true);
    if (dispenerScript && dispenerScript->creamTap)
        dispenerScript->creamTap->setActive(false);

    // The count includes the level just finished, and it is saved before the animation, so leaving
    // the panel early does not lose it.
    const int c = config::SavedValues(store()).mysterBoxCountSoFar() + 1;
    guardedSave("the mystery box count",
                [c](platform::SaveStore& s) { s.save(SaveKeys::mysterBoxCount, c); });

    // Each completed level fills a fifth of the bar.
    if (mysteryBoxFillBar) {
        // The bar starts where the previous level left it: with c = 3 it runs from 0.4 to 0.6
        // while the label counts from 40% to 60%.
        mysteryBoxFillBar->setFillAmount(float(c - 1) * 2.f / 10.f);
        tween::fillTo(*mysteryBoxFillBar, float(c) * 2.f / 10.f, 0.5f);
    }
    tween::valueInt(*this, scene(), 20 * c - 20, 20 * c, 0.5f, [this](int shown) {
        if (mysteryBoxProgressLabel)
            mysteryBoxProgressLabel->text = std::to_string(shown) + "%";
    }).onComplete([this, c] {
        // Shown at every count, the fifth included, so the player can go on without opening the
        // box.
        if (mysteryBoxNextBtn)
            mysteryBoxNextBtn->setActive(true);
        // Until the reset below, the save holds 5. If the scene ends before that, the next level
        // counts 6, which still earns the box.
        if (c < 5)
            return;
        // The box is earned: the bar makes way for it, and the count starts again.
        if (mysteryBoxFillBar && mysteryBoxFillBar->node().parent())
            mysteryBoxFillBar->node().parent()->setActive(false);
        if (mysteryBoxT)
            mysteryBoxT->setActive(true);
        if (mysteryBoxOpenBtn)
            mysteryBoxOpenBtn->setActive(true);
        if (mysteryBoxProgressLabel)
            mysteryBoxProgressLabel->text.clear();
        guardedSave("the mystery box count",
                    [](platform::SaveStore& s) { s.save(SaveKeys::mysterBoxCount, 0); });
        // From here on showRewardedAd accepts a mystery box request, and the next call of
        // playMysteryBoxAnimation opens the box.
        _boxState = BoxState::Earned;
    });
}

// Each call moves the box one state on, and does so before it asks for gems, because spawnGems is
// refused unless the new state owes a burst.
void gameManager::playMysteryBoxAnimation() {
    mysteryBox* box = mysteryBoxT ? mysteryBoxT->getComponent<mysteryBox>() : nullptr;
    switch (_boxState) {
    case BoxState::Earned: {
        _boxState = BoxState::Opened;
        // The opening animation calls spawnGems at its moment; a box without one opens at once.
        auto* animator = mysteryBoxT ? mysteryBoxT->getComponent<engine::anim::Animator>() : nullptr;
        if (animator && animator->controller)
            animator->setEnabled(true);
        else if (box)
            box->spawnGems();
        if (mysteryBoxOpenBtn)
            mysteryBoxOpenBtn->setActive(false);
        if (mysteryBoxDoubleBtn)
            mysteryBoxDoubleBtn->setActive(true);
        break;
    }
    // If the opening animation has not burst yet, two bursts are owed at this point: one is paid
    // here, and the animation's event can still take the other.
    case BoxState::Opened:
        _boxState = BoxState::Doubled;
        if (box)
            box->spawnGems();
        if (mysteryBoxDoubleBtn)
            mysteryBoxDoubleBtn->setActive(false);
        break;
    case BoxState::Hidden:
    case BoxState::Doubled:
        engine::Log::warning("gameManager: a mystery box reward arrived while the box owes nothing; ignored");
        break;
    }
    if (!box && _boxState != BoxState::Hidden)
        engine::Log::warning("gameManager: the box (mysteryBoxT) has no mysteryBox component; no gems fly");
}

// An opened box owes one burst in total and a doubled box two; those already made are subtracted.
// Doubled after one burst gives 2 - 1 = 1.
int gameManager::burstsOwed() const {
    const int owed = _boxState == BoxState::Opened ? 1 : _boxState == BoxState::Doubled ? 2 : 0;
    return owed - _boxBursts;
}

// Testing and counting happen in one call, so a caller that gets true has used up the burst and
// must pay it.
bool gameManager::takeMysteryBoxBurst() {
    if (burstsOwed() <= 0)
        return false;
    ++_boxBursts;
    return true;
}

void gameManager::settleMysteryBox() {
    // A box left before its opening animation burst (the panel hidden stops the animation) still pays.
    mysteryBox* box = mysteryBoxT ? mysteryBoxT->getComponent<mysteryBox>() : nullptr;
    // The number is read once, so the loop ends even if spawnGems returns early without taking a
    // burst.
    for (int owed = burstsOwed(); box && owed > 0; --owed)
        box->spawnGems();
}

} // namespace game
