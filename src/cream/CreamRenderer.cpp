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
    for (size_t k = 0; k < creamSkins.size() && k < strands.size(); ++k) {
        CreamSkin* skin = creamSkins[k].get();
        if (!skin)
            continue; // gone, but the skins after it keep their strands
        const auto& particles = strands[k].Particles;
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
