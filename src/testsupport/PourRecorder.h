#pragma once

#include <array>
#include <span>

#include "cream/PourController.h"
#include "engine/Behaviour.h"

namespace cream {

/// A stand-in game controller for pours without the game: it counts the portions per tap slot and the
/// starts of the level-completed sequence, and gives the dispenser a fixed flavour list.
class PourRecorder final : public engine::Behaviour, public PourController {
public:
    std::array<int, 3> flavors{0, 1, 2}; ///< flavour index of each tap slot
    std::array<int, 3> portions{};       ///< portions reported per tap slot
    int levelCompletedStarts = 0;        ///< times the level-completed sequence was started

    void addXp(int slot) override;
    std::span<const int> levelFlavors() const override { return flavors; }
    void startLevelCompleted() override { ++levelCompletedStarts; }
};

} // namespace cream
