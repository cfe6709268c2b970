#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Vec.h"
#include "engine/particles/LifeCurve.h"
#include "engine/particles/ParticleStore.h"

namespace engine {

class Mesh;
class Sprite;

/// A particle effect (confetti, money, stars, a level-complete burst, a decoration's sparkle). While
/// playing, one emission cycle of `duration` seconds emits its bursts at their times and `rate`
/// particles per second in between; `looping` repeats the cycle. Each particle is born inside a ball of
/// `radius` round the emitter, flies off within `spread` degrees of `direction` (turned with the
/// emitter) at a speed between the bounds, falls by `gravity`, loses speed by `drag`, turns by its
/// spin, and dies after its lifetime; its colour is its start colour times `colorOverLife`, its size
/// its start size times `sizeOverLife`. Particles are drawn as camera-facing sprites (a soft dot
/// without a sprite) or as small meshes, in world space (they stay where they were born when the
/// emitter moves) or local space (they move with it). Under a canvas the emitter is a UI effect:
/// positions are canvas units in the emitter's rectangle (local) or the canvas (world), directions and
/// gravity are in canvas units (x right, y up), and the particles are drawn in the UI's order.
/// An inactive or disabled emitter costs nothing: it is not stepped, not drawn and keeps no particles;
/// activating it starts a fresh cycle when `playOnEnable`. Particles run on game time (a pause freezes
/// them); its random draws are its own, never the game's generator. Each frame while active.
class ParticleEmitter final : public Behaviour {
public:
    enum class Space { Local, World };
    enum class Look { Sprite, Mesh };
    /// A number of particles emitted at once at a time of the cycle.
    struct Burst {
        float time = 0.f;
        int count = 10;
    };

    // --- emission ------------------------------------------------------------------------------
    bool playOnEnable = true;   ///< scene; starts a cycle on every activation
    bool looping = false;       ///< scene; the cycle repeats until stopped
    float duration = 1.f;       ///< scene; seconds of one cycle
    float rate = 0.f;           ///< scene; particles per second during the cycle
    std::vector<Burst> bursts;  ///< scene; emitted when the cycle passes their times
    int maxParticles = 1000;    ///< scene; none are born beyond this many alive
    Space space = Space::World; ///< scene

    // --- a new particle ------------------------------------------------------------------------
    float lifetimeMin = 1.f;                        ///< scene; seconds
    float lifetimeMax = 1.f;                        ///< scene
    float speedMin = 1.f;                           ///< scene; units per second
    float speedMax = 1.f;                           ///< scene
    Vec3 direction{0.f, 1.f, 0.f};                  ///< scene; in the emitter's frame
    float spread = 30.f;                            ///< scene; degrees off `direction` (180: every way)
    float radius = 0.f;                             ///< scene; born inside a ball (a disc on a canvas)
    float sizeMin = 0.1f;                           ///< scene; units across
    float sizeMax = 0.1f;                           ///< scene
    float rotationMin = 0.f;                        ///< scene; start turn, degrees
    float rotationMax = 0.f;                        ///< scene
    float spinMin = 0.f;                            ///< scene; degrees per second
    float spinMax = 0.f;                            ///< scene
    std::vector<Color> startColors{Color::white()}; ///< scene; each particle takes one at random

    // --- over its life -------------------------------------------------------------------------
    Vec3 gravity{0.f, -9.81f, 0.f}; ///< scene; units per second squared
    float drag = 0.f;               ///< scene; share of the speed lost per second, as a rate
    ColorGradient colorOverLife;    ///< scene; times the start colour
    FloatCurve sizeOverLife;        ///< scene; times the start size

    // --- look ----------------------------------------------------------------------------------
    Look look = Look::Sprite;       ///< scene
    std::shared_ptr<Sprite> sprite; ///< scene; none draws a soft round dot
    std::shared_ptr<Mesh> mesh;     ///< scene; for Look::Mesh
    bool additive = false;          ///< scene; adds light instead of covering (sparkles)
    uint32_t seed = 0;              ///< scene; 0 gives every emitter a seed of its own

    /// Starts a new cycle (particles alive stay).
    void play();
    /// Ends emission; the particles alive live out their lives.
    void stop();
    /// Removes every particle at once.
    void clear() { _store.count = 0; }
    /// Emits `count` particles now (within maxParticles).
    void emit(int count);
    /// True while a cycle emits.
    bool isEmitting() const { return _emitting; }
    /// True while a cycle emits or particles live.
    bool isPlaying() const { return _emitting || _store.count > 0; }
    int particleCount() const { return _store.count; }
    /// Whether the emitter lies under a canvas (a UI effect).
    bool onCanvas() const;
    /// The live particles, for drawing.
    const ParticleStore& particles() const { return _store; }
    /// The colour and size curves at 64 times of life (rebuilt each step), for drawing.
    const std::array<Color, 64>& colorTable() const { return _colorTable; }
    const std::array<float, 64>& sizeTable() const { return _sizeTable; }

    /// Steps the effect by `dt` seconds (update does it with the frame's game time).
    void simulate(float dt);

    /// Every active and enabled emitter of every scene, for the renderer.
    static const std::vector<ParticleEmitter*>& live();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onActiveChanged(bool activeAndEnabled) override;
    void onUnregister() override;

private:
    float random01();
    void spawn(int n, float dt);
    void spawnOne(const Vec3& origin, const Quat& turn, float age, bool flat);
    void step(float dt);

    ParticleStore _store;
    bool _emitting = false;
    bool _fresh = false; // the cycle's time-0 bursts are still due
    float _cycle = 0.f;
    float _carry = 0.f; // part of a particle owed by the rate
    uint32_t _rng = 0;
    std::array<Color, 64> _colorTable{};
    std::array<float, 64> _sizeTable{};
};

} // namespace engine
