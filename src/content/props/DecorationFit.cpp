/*
 * Lifts a decoration's root onto the highest cream particle near its axis and scales the pieces' x
 * and z offsets to that particle's distance from the axis. The whole scan is measured from the
 * root's starting position, so the root moves only afterwards. Scaling multiplies the current
 * offsets, so a second successful fit scales them again.
 */
#include "content/props/DecorationFit.h"

#include <algorithm>
#include <cmath>

#include "cream/skin/CreamSkin.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

void DecorationFit::awake() {
    fit();
}

bool DecorationFit::fit() {
    engine::Node& root = node();
    const engine::Vec3 axis = root.position();
    bool found = false;
    engine::Vec3 top(0.f);
    float tube = 0.f;
    for (engine::Node* r : scene().roots()) {
        if (!r->activeInHierarchy())
            continue;
        for (const cream::CreamSkin* skin : r->getComponentsInChildren<cream::CreamSkin>(false)) {
            for (const engine::Vec3& p : skin->particles) {
                const float dx = p.x - axis.x, dz = p.z - axis.z;
                if (dx * dx + dz * dz > reach * reach || p.y < axis.y - 1.f || p.y > axis.y + height)
                    continue;
                if (!found || p.y > top.y) {
                    top = p;
                    tube = skin->radius;
                    found = true;
                }
            }
        }
    }
    if (!found)
        return false;
    root.setPosition({axis.x, top.y + tube, axis.z});
    const float topRadius = std::hypot(top.x - axis.x, top.z - axis.z);
    // With authoredRadius 0.7, a top particle 0.28 from the axis gives 0.4, raised to 0.75;
    // unclamped, one right on the axis would pull all pieces together.
    const float k = std::clamp(topRadius / authoredRadius, 0.75f, 1.5f);
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Node& piece = root.child(i);
        engine::Vec3 p = piece.localPosition();
        piece.setLocalPosition({p.x * k, p.y, p.z * k});
    }
    return true;
}

} // namespace content
