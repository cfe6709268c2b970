#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

namespace engine {
class ParticleEmitter;
}

namespace render {

/// One particle as the GPU draws it: its place and size in draw space, the axis and angle of its turn,
/// and its colour (8-bit RGBA, red in the low byte).
struct ParticleInstance {
    float x, y, z, size;
    float ax, ay, az, angle;
    uint32_t color;
};
static_assert(sizeof(ParticleInstance) == 36, "the instance layout the particle shaders read");

/// Turns an emitter's live particles into instances, on the CPU: positions through `toDraw` (from the
/// emitter's simulation space to world space or screen pixels), sizes times the emitter's size curve
/// and `sizeScale`, colours the start colour times the colour curve at the particle's age, alpha times
/// `alpha`. Particles faded to nothing are left out.
class ParticleBatch {
public:
    static void build(const engine::ParticleEmitter& emitter, const glm::mat4& toDraw, float sizeScale,
                      float alpha, std::vector<ParticleInstance>& out);
};

} // namespace render
