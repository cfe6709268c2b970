/*
 * Makes a skin's cross-section depend on side count and radius alone.
 */
#include "content/props/CreamProfile.h"

#include "cream/skin/CreamSkin.h"

namespace content {

void CreamProfile::apply(cream::CreamSkin& skin, float thickness, int sides) {
    skin.RenderMode = cream::CreamSkinRenderMode::Default;
    // Drops any outline left from an earlier setup.
    skin.OutlineMesh.reset();
    skin.sides = sides;
    skin.radius = thickness;
}

} // namespace content
