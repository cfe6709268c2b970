#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PourPlan.h"
#include "content/scenes/game/GameScene.h"
#include "engine/Vec.h"
#include "render/Event.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class PagedView;
} // namespace ui
} // namespace engine

namespace app {

class OutsideServices;

/// The game playing itself, level after level, through the real input path: it lays fingers on the
/// centres of the real buttons as they stand on the screen, and only where a finger would reach them (not
/// covered, not behind a modal card, interactable). Per level:
///
///  1. on the menu, after the panels have come in: declines the rating question and confirms the consent
///     form without ticking it, then runs the menu errands (addMenuErrand: the hook before each level);
///  2. pours the level's targets (app::PourPlan) with the tap buttons until the machine completes the stack;
///  3. after it: opens the mystery box and doubles it when the box is earned (both rewarded ads of the
///     local stand-in, watched to the end), then takes the box panel's next;
///  4. on the match panel: the plain or the triple choice (--choices; alternate takes plain on odd levels
///     and triple on even ones); a rewarded ad that does not come (3, 4) is asked for again for
///     rewardPatienceSeconds, then the driver goes on without it (next, the plain choice);
///  5. waits, through the ad cards (which end by themselves) and the decoration, for the reload.
///
/// The frame loop asks it for the events of each frame (events()) and tells it about every load.
class GameAutoplay {
public:
    enum class Choices { Plain, Triple, Alternate };
    /// Parses "plain", "triple" or "alternate".
    static Choices choicesOf(const std::string& word);

    /// A piece of work on the menu before the level is poured, run every frame until it returns true:
    /// the hook before each level (buying cones in the cone shop belongs here). It may press buttons
    /// (press(), one tap at a time: a press it makes is released in the next frame) and wait for what it
    /// needs (time()); the errands run in the order added, and the level is poured after the last.
    using Errand = std::function<bool(GameAutoplay&)>;

    /// Game seconds the driver lets a load settle before it touches anything (panels pop in).
    static constexpr double settleSeconds = 0.5;
    /// Game seconds the driver waits after a tap, and after a tap that asks for a rewarded ad.
    static constexpr double tapPause = 0.3;
    static constexpr double adPause = 2.0;
    /// Game seconds the driver looks at the match panel (its count-up and stars) before choosing.
    static constexpr double matchLookSeconds = 3.0;
    /// Game seconds the driver keeps asking for a rewarded ad (the box's open and double, the triple
    /// choice) that does not come (no fill, a slow fill) before it goes on without it.
    static constexpr double rewardPatienceSeconds = 20.0;
    /// Game seconds a level may take before the driver gives up.
    static constexpr double levelLimitSeconds = 600.0;

    GameAutoplay(engine::Scene& scene, std::shared_ptr<content::GameScene::Handles> handles,
                 OutsideServices* services, Choices choices);

    /// Every level's menu runs this errand before pouring (cone purchases and the like).
    void addMenuErrand(Errand errand) { _errands.push_back(std::move(errand)); }

    /// A new load of the scene has been bound (a new level, or the same one again).
    void loaded(double time);
    /// The events to deliver before the step that reaches game time `time` on a screen of `screen` pixels
    /// whose top-left corner lies at `origin` of the window.
    std::vector<render::Event> events(double time, engine::Vec2 origin, engine::Vec2 screen);
    /// Queues a tap on the button: the finger goes down in the next frame that it reaches the button
    /// and up in the frame after. Returns false (and queues nothing) when a finger would not reach it now.
    bool press(engine::ui::Button& button);
    /// Whether a finger on the button's centre would reach it now.
    bool reachable(engine::ui::Button& button);
    /// Where on a screen of `screen` pixels a finger taps the button: the centre of its face, when a
    /// finger there would reach it (shown, interactable, not covered); otherwise none.
    static std::optional<engine::Vec2> fingerSpot(engine::Scene& scene, engine::Vec2 screen,
                                                  engine::ui::Button& button);
    /// Queues a sideways swipe over a paged view, as a thumb makes it: a finger goes down on the middle of
    /// the view, moves `widths` of the view's width in swipeSteps frames (positive to the left, which
    /// shows the next page) and comes up in the frame after. Returns false (and queues nothing) while
    /// another gesture is under way or when a finger on the middle would not reach the view.
    bool swipe(engine::ui::PagedView& view, float widths);
    /// Frames a swipe moves over.
    static constexpr int swipeSteps = 8;
    /// Loads seen so far: an errand keeps its progress per level by it.
    int loads() const { return _loads; }
    /// Game time of the frame being prepared (errands wait on it).
    double time() const { return _time; }
    /// Set when the driver gave up (the level took too long): what it was waiting for.
    const std::string& stuck() const { return _stuck; }
    /// The latest load's handles (errands find their buttons here).
    const content::GameScene::Handles& handles() const { return *_handles; }

private:
    enum class Stage { Settle, Menu, Pour, After, Leaving };
    std::optional<engine::Vec2> centreOf(engine::ui::Button& button);
    void menu(double time);
    void pour();
    void after();
    bool takeTriple() const;
    /// True while a rewarded ad first asked for at `since` (set now when unset) may still come.
    bool patient(std::optional<double>& since) const;
    void fingers(const std::array<bool, 3>& hold);

    engine::Scene& _scene;
    std::shared_ptr<content::GameScene::Handles> _handles;
    OutsideServices* _services;
    Choices _choices;
    std::vector<Errand> _errands;
    size_t _errand = 0;
    Stage _stage = Stage::Settle;
    double _loadedAt = 0.0;
    std::optional<PourPlan> _plan;
    std::array<bool, 3> _held{};
    std::array<engine::Vec2, 3> _heldAt{};
    std::vector<render::Event> _out;
    engine::Vec2 _origin{0.f};
    engine::Vec2 _screen{0.f};
    // The button tap under way: down sent, up due next frame.
    std::optional<engine::Vec2> _tapUp;
    // The swipe under way: one event a frame.
    std::deque<render::Event> _gesture;
    int _loads = 0;
    // When the driver first asked for each rewarded ad of the level.
    std::optional<double> _boxOpenSince;
    std::optional<double> _boxDoubleSince;
    std::optional<double> _tripleSince;
    int _frame = 0;
    double _time = 0.0;
    double _waitUntil = 0.0;
    std::optional<double> _matchSince; // after a tap the driver gives the game a moment before the next
    std::string _stuck;
};

} // namespace app
