#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The live particles of one emitter, one array per quantity (so the per-frame loops run straight
/// through memory): position and velocity in the emitter's simulation space, age and lifetime in
/// seconds, start size, turn (radians) and spin (radians per second) about a unit axis, and the start
/// colour as 8-bit RGBA (red in the low byte). Entries 0 to count - 1 are alive; a dead one is
/// replaced by the last.
struct ParticleStore {
    int count = 0;
    std::vector<float> px, py, pz;
    std::vector<float> vx, vy, vz;
    std::vector<float> age, life;
    std::vector<float> size, turn, spin;
    std::vector<float> ax, ay, az;
    std::vector<uint32_t> color;

    /// Room for `n` particles (never shrinks, never drops live ones).
    void reserve(int n) {
        if (int(px.size()) >= n)
            return;
        for (auto* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &life, &size, &turn, &spin, &ax, &ay, &az})
            v->resize(size_t(n));
        color.resize(size_t(n));
    }
    int capacity() const { return int(px.size()); }
    /// Removes particle i by moving the last live one into its place.
    void remove(int i) {
        const int last = --count;
        if (i == last)
            return;
        for (auto* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &life, &size, &turn, &spin, &ax, &ay, &az})
            (*v)[size_t(i)] = (*v)[size_t(last)];
        color[size_t(i)] = color[size_t(last)];
    }
};

} // namespace engine
