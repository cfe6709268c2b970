#include "cream/CreamRenderer.h"

#include "cream/CreamDispenser.h"
#include "cream/CreamParticle.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Node.h"

namespace cream {

void CreamRenderer::start() {
    creamSkins.clear();
}

void CreamRenderer::update() {
    CreamDispenser* d = dispenser.get();
    if (!d)
        return;
    const auto& strands = d->strands;
    if (freezeSettledStrands && _restingFrames.size() < creamSkins.size())
        _restingFrames.resize(creamSkins.size(), 0);
    for (size_t k = 0; k < creamSkins.size() && k < strands.size(); ++k) {
        CreamSkin* skin = creamSkins[k].get();
        if (!skin)
            continue; // gone, but the skins after it keep their strands
        const auto& particles = strands[k].Particles;
        if (freezeSettledStrands && !skin->freeze) {
            // Settled: not the strand that receives new cream, and none of its cream falling.
            bool resting = k + 1 < strands.size() && skin->particles.size() == particles.size();
            for (const auto& p : particles)
                resting = resting && p && !p->falling();
            _restingFrames[k] = resting ? _restingFrames[k] + 1 : 0;
            if (_restingFrames[k] > settleFrames)
                skin->freeze = true;
        }
        // The skin's list is replaced as a whole; its storage is kept from frame to frame.
        std::vector<glm::vec3>& out = skin->particles;
        out.clear();
        out.reserve(particles.size());
        for (const auto& p : particles)
            if (const CreamParticle* particle = p.get())
                out.push_back(particle->node().position());
    }
}

} // namespace cream
