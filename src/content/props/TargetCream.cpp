/*
 * Turns the stored paths into tube meshes in one pass: each strand's points go through the root's
 * transform into its skin, which builds its mesh once and is then frozen and disabled.
 */
#include "content/props/TargetCream.h"

#include <memory>

#include "cream/skin/CreamSkin.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"

namespace content {

void TargetCream::awake() {
    bake();
}

void TargetCream::bake() {
    if (_baked)
        return;
    _baked = true;
    if (strands.size() != paths.size())
        engine::Log::warning("TargetCream on '" + node().name() + "': " + std::to_string(strands.size()) +
                             " strands but " + std::to_string(paths.size()) +
                             " paths; the extra ones are skipped");
    const engine::Node& root = node();
    // Strands and paths pair by index. The shorter list sets the end, and a null strand is passed
    // over without shifting the pairs after it.
    for (size_t i = 0; i < strands.size() && i < paths.size(); ++i) {
        cream::CreamSkin* skin = strands[i].get();
        if (!skin)
            continue;
        // Particles left from before would otherwise join the path's points in the tube.
        skin->particles.clear();
        skin->particles.reserve(paths[i].size());
        for (const engine::Vec3& p : paths[i])
            skin->particles.push_back(root.transformPoint(p));
        skin->UpdateMesh();
        // Built once: the skin rests from now on and keeps its mesh.
        skin->freeze = true;
        skin->setEnabled(false);
        if (auto* r = skin->getComponent<engine::MeshRenderer>(); r && r->material)
            r->material = std::make_shared<engine::Material>(*r->material);
    }
}

} // namespace content
