#pragma once

namespace game {

/// Where a level stands, as the controller sees it. Each step only moves forward within one load of the
/// scene (the rewarded choice may fall back from Choosing to Completed when no ad could be shown), so a
/// choice, a reward or a restart that comes at the wrong moment is refused instead of running twice.
enum class GameFlow {
    Menu,      ///< scene start until the first poured frame; the menu, gallery and shops are open
    Playing,   ///< pouring has begun; restart and home still reload the same level
    Completed, ///< the stack is complete; the mystery box and match panels run, a choice is awaited
    Choosing,  ///< the rewarded choice was taken and its ad is on screen; nothing else is accepted
    Finishing, ///< a choice counts: decoration and level finish run until the scene reloads
};

/// The mystery box within one load of the scene. Pay-outs of the rewarded ad count only in Earned (the
/// box opens) and Opened (the reward is doubled); any other pay-out is ignored.
enum class BoxState {
    Hidden,  ///< the progress bar shows; no box this level
    Earned,  ///< the box, its open button and the next button are shown
    Opened,  ///< the first reward is out; the double button is offered
    Doubled, ///< the reward was doubled; the box pays nothing more
};

} // namespace game
