#include "app/GameAutoplay.h"

#include "app/OutsideServices.h"
#include "cream/CreamMachine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/UiLayout.h"
#include "game/GameFlow.h"
#include "game/gameManager.h"

namespace app {
namespace {

constexpr int64_t kTapFinger = 2001;    // + slot: the fingers on the tap buttons
constexpr int64_t kButtonFinger = 2100; // the finger that taps the other buttons

render::Event finger(bool down, int64_t id, engine::Vec2 at) {
    return render::Event::finger(down ? render::Event::Type::FingerDown : render::Event::Type::FingerUp, id,
                                 at.x, at.y);
}

bool shown(const engine::Node* n) {
    return n && n->activeInHierarchy();
}

} // namespace

GameAutoplay::Choices GameAutoplay::choicesOf(const std::string& word) {
    if (word == "triple")
        return Choices::Triple;
    if (word == "alternate")
        return Choices::Alternate;
    return Choices::Plain;
}

GameAutoplay::GameAutoplay(engine::Scene& scene, std::shared_ptr<content::GameScene::Handles> handles,
                           OutsideServices* services, Choices choices)
    : _scene(scene), _handles(std::move(handles)), _services(services), _choices(choices) {}

void GameAutoplay::loaded(double time) {
    // The fingers of the old load went with its buttons (the host let go of them without a click).
    _stage = Stage::Settle;
    _loadedAt = time;
    _plan.reset();
    _held = {};
    _tapUp.reset();
    _gesture.clear();
    ++_loads;
    _errand = 0;
    _boxOpenSince.reset();
    _boxDoubleSince.reset();
    _tripleSince.reset();
    _waitUntil = 0.0;
    _matchSince.reset();
}

std::optional<engine::Vec2> GameAutoplay::centreOf(engine::ui::Button& b) {
    return fingerSpot(_scene, _screen, b);
}

std::optional<engine::Vec2> GameAutoplay::fingerSpot(engine::Scene& scene, engine::Vec2 screen,
                                                     engine::ui::Button& b) {
    if (!b.node().activeInHierarchy() || !b.interactable)
        return std::nullopt;
    const auto elements = engine::ui::UiLayout::layout(scene, screen);
    const engine::Node* face = b.targetGraphic ? &b.targetGraphic->node() : &b.node();
    for (const auto& e : elements) {
        if (e.node != face)
            continue;
        const engine::Vec2 c = e.screenCentre();
        if (engine::ui::UiLayout::hitButton(elements, c) != &b)
            return std::nullopt;
        return c;
    }
    return std::nullopt;
}

bool GameAutoplay::reachable(engine::ui::Button& b) {
    return centreOf(b).has_value();
}

bool GameAutoplay::swipe(engine::ui::PagedView& view, float widths) {
    if (_tapUp || !_gesture.empty() || !view.node().activeInHierarchy())
        return false;
    const auto elements = engine::ui::UiLayout::layout(_scene, _screen);
    const auto area = engine::ui::UiLayout::element(view.node(), _screen);
    if (!area)
        return false;
    const engine::Vec2 from = area->screenCentre();
    // The finger must land on the view or on something inside it (an item), not on what covers it.
    const int hit = engine::ui::UiLayout::raycast(elements, from);
    if (hit < 0)
        return false;
    const engine::Node* caught = elements[size_t(hit)].node;
    if (caught != &view.node() && !caught->isChildOf(view.node()))
        return false;
    const auto corners = area->screenCorners();
    const engine::Vec2 across = (corners[1] - corners[0]) * (-widths / float(swipeSteps));
    _gesture.push_back(finger(true, kButtonFinger, from + _origin));
    for (int k = 1; k <= swipeSteps; ++k) {
        const engine::Vec2 at = from + across * float(k) + _origin;
        _gesture.push_back(render::Event::finger(render::Event::Type::FingerMove, kButtonFinger, at.x, at.y));
    }
    _gesture.push_back(finger(false, kButtonFinger, from + across * float(swipeSteps) + _origin));
    return true;
}

bool GameAutoplay::press(engine::ui::Button& b) {
    if (_tapUp || !_gesture.empty())
        return false; // one tap at a time
    const auto c = centreOf(b);
    if (!c)
        return false;
    _out.push_back(finger(true, kButtonFinger, *c + _origin));
    _tapUp = *c + _origin;
    _waitUntil = _time + tapPause;
    return true;
}

bool GameAutoplay::takeTriple() const {
    switch (_choices) {
    case Choices::Triple:
        return true;
    case Choices::Alternate:
        return _handles->gm && _handles->gm->level % 2 == 0;
    case Choices::Plain:
        break;
    }
    return false;
}

std::vector<render::Event> GameAutoplay::events(double time, engine::Vec2 origin, engine::Vec2 screen) {
    _out.clear();
    _origin = origin;
    _screen = screen;
    _time = time;
    ++_frame;
    if (_tapUp) {
        // The tap that went down last frame comes up where it went down.
        _out.push_back(finger(false, kButtonFinger, *_tapUp));
        _tapUp.reset();
        return _out;
    }
    if (!_gesture.empty()) {
        _out.push_back(_gesture.front());
        _gesture.pop_front();
        if (_gesture.empty())
            _waitUntil = _time + tapPause;
        return _out;
    }
    const content::GameScene::Handles& h = *_handles;
    if (!h.gm || !_stuck.empty())
        return _out;
    if (time - _loadedAt > levelLimitSeconds) {
        _stuck = "level " + std::to_string(h.gm->level) + " did not end in " +
                 std::to_string(int(levelLimitSeconds)) + " s of game time";
        fingers({});
        return _out;
    }
    // An ad card covers everything and ends by itself (a rewarded one pays when watched to the end).
    if (_services && _services->cardShowing())
        return _out;
    if (_stage != Stage::Pour && time < _waitUntil)
        return _out;
    // The modal questions may come at any time: no to the rating, the consent form confirmed unticked.
    if (_stage != Stage::Pour) {
        if (shown(h.rating.root) && h.rating.declineBtn) {
            press(*h.rating.declineBtn);
            return _out;
        }
        if (shown(h.consent.root) && h.consent.playBtn) {
            press(*h.consent.playBtn);
            return _out;
        }
    }
    switch (_stage) {
    case Stage::Settle:
        if (time - _loadedAt >= settleSeconds)
            _stage = Stage::Menu;
        break;
    case Stage::Menu:
        menu(time);
        break;
    case Stage::Pour:
        pour();
        break;
    case Stage::After:
        after();
        break;
    case Stage::Leaving:
        break;
    }
    return _out;
}

void GameAutoplay::menu(double) {
    // The hook before each level: every errand in turn, each until it says it is done.
    while (_errand < _errands.size()) {
        if (!_errands[_errand](*this))
            return;
        ++_errand;
    }
    if (_tapUp)
        return;
    _plan.emplace(PourPlan::forTargets(_handles->gm->Targets));
    _stage = Stage::Pour;
    pour();
}

void GameAutoplay::fingers(const std::array<bool, 3>& hold) {
    const content::GameScene::Handles& h = *_handles;
    for (size_t k = 0; k < 3; ++k) {
        if (hold[k] == _held[k])
            continue;
        if (hold[k]) {
            engine::ui::Button* b = h.tapButtons[k];
            const auto c = b ? centreOf(*b) : std::nullopt;
            if (!c)
                continue; // not reachable yet: try again next frame
            _heldAt[k] = *c + _origin;
        }
        _out.push_back(finger(hold[k], kTapFinger + int64_t(k), _heldAt[k]));
        _held[k] = hold[k];
    }
}

void GameAutoplay::pour() {
    const content::GameScene::Handles& h = *_handles;
    const bool complete = (h.rig.machine && h.rig.machine->iceCreamCompleted) ||
                          h.gm->flow() == game::GameFlow::Completed ||
                          h.gm->flow() == game::GameFlow::Finishing;
    if (complete) {
        fingers({});
        _stage = Stage::After;
        return;
    }
    fingers(_plan->holdFor(h.gm->curTargets));
}

bool GameAutoplay::patient(std::optional<double>& since) const {
    if (!since)
        since = _time;
    return _time - *since < rewardPatienceSeconds;
}

void GameAutoplay::after() {
    const content::GameScene::Handles& h = *_handles;
    game::gameManager& gm = *h.gm;
    if (gm.flow() == game::GameFlow::Finishing) {
        _stage = Stage::Leaving;
        return;
    }
    // The mystery box: opened, then doubled, each through its rewarded ad, as long as the ad may take to
    // come; then the panel's next.
    if (shown(h.box.root)) {
        if (gm.boxState() == game::BoxState::Earned && h.box.open && patient(_boxOpenSince)) {
            if (press(*h.box.open))
                _waitUntil = _time + adPause;
            return;
        }
        if (gm.boxState() == game::BoxState::Opened && h.box.twice && patient(_boxDoubleSince)) {
            // The double button comes once the gems have burst.
            if (shown(h.box.doubleBtn) && press(*h.box.twice))
                _waitUntil = _time + adPause;
            return;
        }
        if (h.box.next)
            press(*h.box.next);
        return;
    }
    if (shown(h.match.root) && gm.flow() == game::GameFlow::Completed) {
        // A player looks at the count-up and the stars before choosing.
        if (!_matchSince)
            _matchSince = _time;
        if (_time < *_matchSince + matchLookSeconds)
            return;
        if (takeTriple() && h.match.tripleBtn && patient(_tripleSince)) {
            if (press(*h.match.tripleBtn))
                _waitUntil = _time + adPause;
            return;
        }
        if (h.match.collectBtn)
            press(*h.match.collectBtn);
    }
}

} // namespace app
