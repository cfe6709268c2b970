#pragma once

#include <random>
#include <vector>

namespace shop {

/// The shuffle of a cone draw: every locked cone of the page gets the same chance of being the prize,
/// and the highlight visits them all in the shuffled order before it stops on the prize.
class ConeDraw {
public:
    /// Gives each candidate, in list order, a key drawn from `generator` (a non-negative 31-bit integer)
    /// and sorts the candidates by key, ascending; candidates with equal keys keep their order. The prize
    /// is the last of the result.
    static std::vector<int> order(const std::vector<int>& candidates, std::mt19937& generator);
    /// A generator of its own for one draw, seeded from the clock, so that draws are not reproducible.
    static std::mt19937 clockSeeded();
    /// A generator of its own for one draw, seeded from two draws of the game's generator
    /// (engine::Random): a run that seeds the game (fixed steps, a replay) draws the same prizes again.
    static std::mt19937 gameSeeded();
};

} // namespace shop
