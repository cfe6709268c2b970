/*
 * Runs a particle effect from birth to removal. Each update passes the frame's time to simulate,
 * which rebuilds the curve tables, moves and ages the living particles, removes those past their
 * life, and then walks the emission cycle, spawning burst and rate particles at the age they have
 * reached by the end of the frame. That order matters: a newborn already carries its share of the
 * frame and must not be stepped for it again. Activation changes maintain a shared list of active
 * emitters.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// A looping cycle shorter than this would never end a frame; it plays once.
constexpr float kShortestCycle = 1e-3f;
// At most this many cycles of a looping emitter in one frame.
constexpr int kMostCycles = 100;

std::vector<ParticleEmitter*>& registry() {
    static std::vector<ParticleEmitter*> emitters;
    return emitters;
}

uint32_t mix(uint32_t x) {
    // A 32-bit finaliser: neighbouring inputs give unrelated outputs.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // A result of 0 is replaced because random01 reads 0 as unseeded and xorshift cannot leave it.
    return x ? x : 0x9e3779b9U;
}

uint32_t ownSeed() {
    static uint32_t counter = 0;
    return mix(++counter * 0x9e3779b9U);
}

// Red takes the lowest byte and alpha the highest, so opaque red packs to 0xff0000ff. Unclamped, a
// channel of 1.5 would spill into the next byte.
uint32_t pack(const Color& c) {
    const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::live() {
    return registry();
}

// The search keeps an emitter from being listed twice. Since the list changes here, a loop over
// live() must not switch emitters on or off.
void ParticleEmitter::onActiveChanged(bool activeAndEnabled) {
    auto& r = registry();
    const auto it = std::find(r.begin(), r.end(), this);
    if (activeAndEnabled && it == r.end())
        r.push_back(this);
    else if (!activeAndEnabled && it != r.end())
        r.erase(it);
    Behaviour::onActiveChanged(activeAndEnabled);
}

void ParticleEmitter::onUnregister() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void ParticleEmitter::onEnable() {
    if (playOnEnable)
        play();
}

void ParticleEmitter::onDisable() {
    _emitting = false;
    clear();
}

void ParticleEmitter::update() {
    simulate(deltaTime());
}

// Nothing is born here; the next simulate emits.
void ParticleEmitter::play() {
    _emitting = true;
    _fresh = true;
    _cycle = 0.f;
    _carry = 0.f;
}

void ParticleEmitter::stop() {
    _emitting = false;
}

bool ParticleEmitter::onCanvas() const {
    for (const Node* n = &node(); n; n = n->parent())
        if (const auto* c = n->getComponent<ui::Canvas>(); c && c->enabled())
            return true;
    return false;
}

float ParticleEmitter::random01() {
    if (_rng == 0)
        _rng = seed ? mix(seed) : ownSeed();
    // xorshift32
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never 1.
    return float(_rng >> 8) * (1.f / 16777216.f);
}

void ParticleEmitter::emit(int count) {
    spawn(count, 0.f);
}

void ParticleEmitter::spawn(int n, float age) {
    // Requests beyond the room left are cut, not queued.
    n = std::min(n, maxParticles - _store.count);
    if (n <= 0)
        return;
    // spawnOne writes by index, so the room must exist first. With capacity 16, 12 alive and 10
    // more, this asks for 32, or for maxParticles if that is lower.
    _store.reserve(std::min(maxParticles, std::max({16, _store.capacity() * 2, _store.count + n})));
    Vec3 origin(0.f);
    Quat turn(1.f, 0.f, 0.f, 0.f);
    const bool flat = onCanvas();
    if (flat) {
        if (space == Space::World) {
            // Canvas units of the emitter's pivot, found from where it is on screen.
            const Vec2 screen = scene().screen().size();
            if (const auto e = ui::UiLayout::element(node(), screen); e && e->canvas) {
                const glm::vec3 p = glm::inverse(ui::UiLayout::canvasToScreen(*e->canvas, screen)) *
                                    glm::vec3(e->screenPivot(), 1.f);
                origin = {p.x, p.y, 0.f};
            }
        }
    } else if (space == Space::World) {
        origin = node().position();
        turn = node().rotation();
    }
    for (int i = 0; i < n; ++i)
        spawnOne(origin, turn, age, flat);
}

void ParticleEmitter::spawnOne(const Vec3& origin, const Quat& turn, float age, bool flat) {
    // Where: inside the ball (or disc) of the radius.
    Vec3 offset(0.f);
    if (radius > 0.f) {
        // Redrawing points outside the unit ball keeps births evenly spread through its volume.
        do {
            offset = {random01() * 2.f - 1.f, random01() * 2.f - 1.f, flat ? 0.f : random01() * 2.f - 1.f};
        } while (glm::dot(offset, offset) > 1.f);
        offset *= radius;
    }
    // Which way: within the spread of the direction.
    Vec3 d = glm::length(direction) > 0.f ? glm::normalize(direction) : Vec3(0.f, 1.f, 0.f);
    const float spreadRad = std::clamp(spread, 0.f, 180.f) * kPi / 180.f;
    if (flat) {
        const float a = std::atan2(d.y, d.x) + (random01() * 2.f - 1.f) * spreadRad;
        d = {std::cos(a), std::sin(a), 0.f};
    } else if (spreadRad > 0.f) {
        // Evenly over the cap of the sphere round d.
        const float cosTheta = 1.f - random01() * (1.f - std::cos(spreadRad));
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = 2.f * kPi * random01();
        // A helper nearly parallel to d would give a cross product too short to normalise well.
        const Vec3 helper = std::abs(d.y) < 0.99f ? Vec3(0.f, 1.f, 0.f) : Vec3(1.f, 0.f, 0.f);
        const Vec3 u = glm::normalize(glm::cross(helper, d));
        const Vec3 w = glm::cross(d, u);
        d = d * cosTheta + (u * std::cos(phi) + w * std::sin(phi)) * sinTheta;
    }
    Vec3 p = origin + turn * offset;
    Vec3 v = turn * d * lerp(speedMin, speedMax, random01());
    // Born part way through the frame: already on its way by its age.
    p += v * age + gravity * (0.5f * age * age);
    v += gravity * age;

    const int i = _store.count++;
    const size_t k = size_t(i);
    _store.px[k] = p.x;
    _store.py[k] = p.y;
    _store.pz[k] = p.z;
    _store.vx[k] = v.x;
    _store.vy[k] = v.y;
    _store.vz[k] = v.z;
    _store.age[k] = age;
    _store.life[k] = std::max(lerp(lifetimeMin, lifetimeMax, random01()), 1e-3f);
    _store.size[k] = lerp(sizeMin, sizeMax, random01());
    _store.turn[k] = lerp(rotationMin, rotationMax, random01()) * kPi / 180.f;
    _store.spin[k] = lerp(spinMin, spinMax, random01()) * kPi / 180.f;
    Vec3 axis;
    // Very short vectors are redrawn because normalising them is unreliable. The loop draws on a
    // canvas too, so skipping it there would change the later draws of a seeded emitter.
    do {
        axis = {random01() * 2.f - 1.f, random01() * 2.f - 1.f, random01() * 2.f - 1.f};
    } while (glm::dot(axis, axis) > 1.f || glm::dot(axis, axis) < 1e-4f);
    axis = flat ? Vec3(0.f, 0.f, 1.f) : glm::normalize(axis);
    _store.ax[k] = axis.x;
    _store.ay[k] = axis.y;
    _store.az[k] = axis.z;
    const size_t pick = startColors.empty() ? 0
                                            : std::min(size_t(random01() * float(startColors.size())),
                                                       startColors.size() - 1);
    _store.color[k] = startColors.empty() ? 0xffffffffU : pack(startColors[pick]);
}

void ParticleEmitter::step(float dt) {
    ParticleStore& s = _store;
    const int n = s.count;
    const float gx = gravity.x * dt, gy = gravity.y * dt, gz = gravity.z * dt;
    // Exponential decay makes the loss independent of frame length: two steps of dt / 2 keep the
    // same share as one of dt.
    const float keep = drag > 0.f ? std::exp(-drag * dt) : 1.f;
    float* __restrict px = s.px.data();
    float* __restrict py = s.py.data();
    float* __restrict pz = s.pz.data();
    float* __restrict vx = s.vx.data();
    float* __restrict vy = s.vy.data();
    float* __restrict vz = s.vz.data();
    float* __restrict age = s.age.data();
    float* __restrict turn = s.turn.data();
    const float* __restrict spin = s.spin.data();
    for (int i = 0; i < n; ++i) {
        vx[i] = (vx[i] + gx) * keep;
        vy[i] = (vy[i] + gy) * keep;
        vz[i] = (vz[i] + gz) * keep;
        px[i] += vx[i] * dt;
        py[i] += vy[i] * dt;
        pz[i] += vz[i] * dt;
        age[i] += dt;
        turn[i] += spin[i] * dt;
    }
    // After a removal i stays put so that its slot is checked again; this relies on remove
    // lowering count and leaving an unchecked particle there.
    for (int i = 0; i < s.count;) {
        if (s.age[size_t(i)] >= s.life[size_t(i)])
            s.remove(i);
        else
            ++i;
    }
}

void ParticleEmitter::simulate(float dt) {
    // Negated so that NaN is refused along with negative times. A dt of 0 passes and can still
    // emit time-0 bursts after play.
    if (!(dt >= 0.f) || (_store.count == 0 && !_emitting))
        return;
    colorOverLife.bake(_colorTable);
    sizeOverLife.bake(_sizeTable);
    if (dt > 0.f)
        step(dt);
    if (!_emitting)
        return;
    const bool loops = looping && duration >= kShortestCycle;
    const float length = std::max(duration, 0.f);
    float t0 = _cycle;
    float remaining = dt;
    bool include = _fresh;
    _fresh = false;
    for (int cycle = 0;; ++cycle) {
        const float end = t0 + remaining; // the end of the frame, in this cycle's time
        const float segmentEnd = std::min(end, length);
        // The span excludes t0, so a burst on a frame boundary does not fire twice. With duration
        // 1, _cycle 0.9 and dt 0.3, a burst at 0.95 is born aged 0.25, and a looping emitter
        // starts its next pass with 0.2 left.
        for (const Burst& b : bursts)
            if ((b.time > t0 || (include && b.time == t0)) && b.time <= segmentEnd)
                spawn(b.count, end - b.time);
        if (rate > 0.f && segmentEnd > t0) {
            // At rate 10 over 0.25 seconds with no carry, 2.5 are owed: two are born, 0.0625 and
            // 0.1875 into the span, and 0.5 carries over.
            const float owed = rate * (segmentEnd - t0) + _carry;
            const int n = int(std::floor(owed));
            _carry = owed - float(n);
            // Spread over the part of the frame they were owed in, so a long frame does not clump them.
            for (int k = 0; k < n; ++k) {
                const float born = t0 + (segmentEnd - t0) * (float(k) + 0.5f) / float(n);
                spawn(1, end - born);
            }
        }
        if (end < length) {
            _cycle = end;
            return;
        }
        // At the cap a looping emitter keeps its place in the cycle through fmod and drops what
        // the skipped cycles would have emitted. Without looping, emission ends here and living
        // particles carry on.
        if (!loops || cycle >= kMostCycles) {
            _emitting = loops;
            _cycle = loops ? std::fmod(end, length) : length;
            return;
        }
        remaining = end - length;
        t0 = 0.f;
        include = true;
    }
}

} // namespace engine
