/*
 * Changes cream colours on a model in two passes that recolour chains together. collect only
 * reads: it walks the renderers, turns flavour indexes into colours through the flavour table and
 * lists the writes to make. apply then carries out that list and needs neither the table nor the
 * spans.
 */
#include "game/TargetRecolour.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "game/MaterialCopy.h"
#include "game/config/flavorConfig.h"

namespace game {

std::vector<TargetRecolour::Change> TargetRecolour::collect(const engine::Node& root,
                                                            std::span<const int> from,
                                                            std::span<const int> to,
                                                            const config::flavorConfig& flavors) {
    const auto valid = [&](int f) { return f >= 0 && size_t(f) < flavors.flavorData.size(); };
    // Slots pair up by position and stop at the shorter span: with three entries in from and two
    // in to, only slots 0 and 1 are handled.
    const size_t slots = std::min(from.size(), to.size());
    std::vector<Change> changes;
    for (engine::MeshRenderer* renderer : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Material* material = renderer->material.get();
        if (!material)
            continue;
        for (size_t i = 0; i < slots; ++i) {
            if (!valid(from[i]) || !valid(to[i])) {
                engine::Log::warning("target recolour: tap slot " + std::to_string(i) +
                                     " names a flavour outside the flavour table; its colour is kept");
                continue;
            }
            const std::string key = flavors.flavorData[size_t(from[i])].creamColor.toHexKey();
            const engine::Color drawn = flavors.flavorData[size_t(to[i])].creamColor;
            // Both cream colours are tested on their own, so one slot can add two changes for a
            // renderer. If from names the same flavour in two slots, each adds a change for the
            // same property, and the later slot wins when apply writes in order.
            if (material->hasColor("_Color1")) {
                if (material->getColor("_Color1").toHexKey() == key)
                    changes.push_back({renderer, "_Color1", drawn});
                if (material->getColor("_Color2").toHexKey() == key)
                    changes.push_back({renderer, "_Color2", drawn});
            } else if (material->color().toHexKey() == key) {
                changes.push_back({renderer, "_Color", drawn});
            }
        }
    }
    return changes;
}

void TargetRecolour::apply(const std::vector<Change>& changes) {
    // Renderers already given their own material in this call. insert reports true only the first
    // time, so changes to "_Color1" and "_Color2" of one renderer go into the same copy.
    std::set<const engine::MeshRenderer*> owned;
    for (const Change& change : changes) {
        engine::MeshRenderer* renderer = change.renderer.get();
        if (!renderer)
            continue;
        if (owned.insert(renderer).second)
            MaterialCopy::own(*renderer);
        renderer->material->setColor(change.property, change.color);
    }
}

size_t TargetRecolour::recolour(const engine::Node& root, std::span<const int> from, std::span<const int> to,
                                const config::flavorConfig& flavors) {
    const std::vector<Change> changes = collect(root, from, to, flavors);
    apply(changes);
    return changes.size();
}

} // namespace game
