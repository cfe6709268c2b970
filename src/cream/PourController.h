#pragma once

#include <span>

namespace cream {

/// What the dispenser and the machine need of the game controller: the poured amounts, the flavours of
/// the current level and the start of its level-completed sequence. The game controller implements it;
/// tests and the pour harness bring a recording one. The dispenser finds it on the scene object tagged
/// "manager".
class PourController {
public:
    virtual ~PourController() = default;

    /// Adds one portion to the poured amount of a tap slot (0, 1 or 2); called once per portion.
    virtual void addXp(int slot) = 0;
    /// The flavour index (into the flavour table) of each tap slot of the current level; at least three
    /// entries once the level is set up.
    virtual std::span<const int> levelFlavors() const = 0;
    /// Starts the level-completed sequence; called once, when the stack is complete.
    virtual void startLevelCompleted() = 0;
};

} // namespace cream
