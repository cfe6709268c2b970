/*
 * Converts the particle store's parallel arrays into packed instances in one pass. The emitter's
 * colour and size curves are read as 64-step tables, indexed by the share of its life a particle
 * has used up, and the survivors are written without gaps in their original order.
 */
#include "render/ParticleBatch.h"

#include <algorithm>
#include <array>

#include "engine/particles/ParticleEmitter.h"

namespace render {

void ParticleBatch::build(const engine::ParticleEmitter& emitter, const glm::mat4& toDraw, float sizeScale,
                          float alpha, std::vector<ParticleInstance>& out) {
    const engine::ParticleStore& s = emitter.particles();
    const int n = s.count;
    out.resize(size_t(n));
    // The curves in the units the loop multiplies with: colour channels as fractions of 255.
    constexpr int kTable = 64;
    std::array<glm::vec4, kTable> colors;
    for (int i = 0; i < kTable; ++i) {
        const engine::Color& c = emitter.colorTable()[size_t(i)];
        // The overall alpha is folded in once here rather than per particle.
        colors[size_t(i)] = glm::vec4(c.r, c.g, c.b, c.a * alpha);
    }
    const auto& sizes = emitter.sizeTable();
    const bool identity = toDraw == glm::mat4(1.f);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const size_t j = size_t(i);
        const float t = std::clamp(s.age[j] / s.life[j], 0.f, 1.f);
        // Rounds to the nearest step: half a life gives 0.5 * 63 + 0.5 = 32, a full life the last
        // slot, 63.
        const size_t slot = size_t(t * float(kTable - 1) + 0.5f);
        const glm::vec4 c = colors[slot];
        const uint32_t start = s.color[j];
        const float a = float(start >> 24) * c.a;
        // Below half a step the alpha byte would round to 0.
        if (a < 0.5f)
            continue; // fully faded
        // k never passes i, so the output stays packed and the first resize is always large
        // enough.
        ParticleInstance& p = out[size_t(k++)];
        if (identity) {
            p.x = s.px[j];
            p.y = s.py[j];
            p.z = s.pz[j];
        } else {
            const glm::vec4 w = toDraw * glm::vec4(s.px[j], s.py[j], s.pz[j], 1.f);
            p.x = w.x;
            p.y = w.y;
            p.z = w.z;
        }
        p.size = s.size[j] * sizes[slot] * sizeScale;
        p.ax = s.ax[j];
        p.ay = s.ay[j];
        p.az = s.az[j];
        p.angle = s.turn[j];
        // Capped before the cast, so a bright factor cannot spill into the next channel's byte:
        // 200 * 2 gives 255, 128 * 0.5 gives 64.
        const auto channel = [](uint32_t v, float f) {
            return uint32_t(std::min(float(v & 0xffu) * f + 0.5f, 255.f));
        };
        p.color = channel(start, c.r) | channel(start >> 8, c.g) << 8 | channel(start >> 16, c.b) << 16 |
                  uint32_t(std::min(a + 0.5f, 255.f)) << 24;
    }
    out.resize(size_t(k));
}

} // namespace render
