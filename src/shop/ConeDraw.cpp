/*
 * Shuffles a list of cone ids by sorting them on random keys, and builds the generators that feed
 * the shuffle. A caller takes one generator per draw, from the clock or from the game's own random
 * sequence, and passes it to the shuffle.
 */
#include "shop/ConeDraw.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "engine/Random.h"

namespace shop {

std::vector<int> ConeDraw::order(const std::vector<int>& candidates, std::mt19937& generator) {
    std::vector<std::pair<uint32_t, int>> keyed;
    keyed.reserve(candidates.size());
    for (const int id : candidates)
        keyed.emplace_back(uint32_t(generator()) & 0x7fffffffu, id);
    // Ids travel with their keys: candidates 4, 5, 7 with keys 90, 10, 50 come out as 5, 7, 4,
    // which makes 4 the prize.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed)
        out.push_back(k.second);
    return out;
}

std::mt19937 ConeDraw::clockSeeded() {
    const auto ticks = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // Both halves of the clock count, spread over the generator's state.
    std::seed_seq seed{uint32_t(ticks), uint32_t(ticks >> 32)};
    return std::mt19937(seed);
}

std::mt19937 ConeDraw::gameSeeded() {
    const uint32_t a = engine::Random::next();
    const uint32_t b = engine::Random::next();
    std::seed_seq seed{a, b};
    return std::mt19937(seed);
}

} // namespace shop
