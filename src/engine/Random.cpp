/*
 * Each draw advances one process-wide state through next(), and the integer, float and disc draws
 * are mappings on top of it. Seeding expands 64 bits into that state, while state() and setState()
 * copy it out and in. The number and order of draws decide all later results, so an added or
 * dropped call shifts the rest of a seeded sequence. No lock guards the state.
 */
#include "engine/Random.h"

#include <chrono>
#include <exception>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random::State seeded(uint64_t seed) {
    Random::State s{};
    uint64_t x = seed;
    const uint64_t a = splitmix64(x);
    const uint64_t b = splitmix64(x);
    s[0] = uint32_t(a);
    s[1] = uint32_t(a >> 32);
    s[2] = uint32_t(b);
    s[3] = uint32_t(b >> 32);
    return s;
}

// Built on first use, so a draw made while other statics are still being initialised finds a
// seeded state.
Random::State& global() {
    static Random::State s = seeded(Random::fixedSeed);
    return s;
}

uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

} // namespace

void Random::initState(uint64_t seed) {
    global() = seeded(seed);
}

uint64_t Random::entropySeed() {
    try {
        std::random_device device;
        const uint64_t high = device();
        return (high << 32) ^ uint64_t(device());
    } catch (const std::exception& e) {
        // No entropy source (a sandbox without /dev/urandom): different runs still differ.
        Log::warning(std::string("random: no entropy source (") + e.what() +
                     "); seeding from the clock and the process id");
        uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(::getpid()) << 40);
        return splitmix64(x);
    }
}

Random::State Random::state() {
    return global();
}

void Random::setState(const State& state) {
    if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0)
        global() = seeded(0);
    else
        global() = state;
}

uint32_t Random::next() {
    State& s = global();
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first: from INT_MIN to INT_MAX the span is 4294967295, which overflows int.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Lemire's multiply-shift with rejection: unbiased and the same on every platform.
    uint64_t m = uint64_t(next()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        // 2^32 mod span, the number of low values to reject so that each result keeps equally many
        // draws. For span 6 it is 4, so low values 0 to 3 draw again. It is below span, so the
        // test above can skip the division.
        const uint32_t threshold = uint32_t((0x100000000ull - span) % span);
        while (low < threshold) {
            m = uint64_t(next()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(minInclusive) + int64_t(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so that both 0 and 1 can come out.
    return float(next() >> 8) / float(0xFFFFFF);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const float x = range(-1.f, 1.f);
        const float y = range(-1.f, 1.f);
        // Corners of the square are redrawn, about 21% of tries, so one call uses a varying, even
        // number of draws.
        if (x * x + y * y <= 1.f)
            return {x, y};
    }
}

} // namespace engine
