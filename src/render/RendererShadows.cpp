// Renderer: contact shadows, one soft blob under each shadow group on the ground plane.

#include "render/Renderer.h"

#include <algorithm>
#include <chrono>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "render/MeshCache.h"
#include "render/RendererPass.h"
#include "render/ShaderLibrary.h"
#include "render/TargetCache.h"
#include "render/TextCache.h"
#include "render/TextureCache.h"
#include "render/UiRenderer.h"
#include "render/Window.h"

namespace render {

using namespace pass;

// Merges the boxes of the items in each shadow group and lays one blended quad under each merged
// box. It puts blending, depth writes and polygon offset back to off, on and off, as drawLayers
// expects between its opaque and transparent draws.
void Renderer::drawShadows(const std::vector<DrawItem>& items, const Binding& frame) {
    struct Group {
        glm::vec3 mn{1e30f};
        glm::vec3 mx{-1e30f};
    };
    std::vector<Group> groups;
    for (const DrawItem& it : items) {
        if (it.shadowGroup < 0)
            continue;
        // Items arrive sorted by distance, not by group id. If id 3 comes first, four groups are
        // made and 0 to 2 stay inside out until their items turn up.
        if (size_t(it.shadowGroup) >= groups.size())
            groups.resize(size_t(it.shadowGroup) + 1);
        Group& g = groups[size_t(it.shadowGroup)];
        g.mn = glm::min(g.mn, it.boundsMin);
        g.mx = glm::max(g.mx, it.boundsMax);
    }
    const MeshCache::GpuMesh* quad = _meshes->prepare(_shadowQuad);
    if (!quad)
        return;
    const float groundY = frame.settings->shadowGroundY;
    GlProgram& p = _shaders->get(ShaderLibrary::Kind::Shadow);
    p.use();
    p.set("uViewProj", frame.viewProj);
    glEnable(GL_BLEND);
    // The alpha factors keep the target's alpha as it was; a blob darkens the colour only.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The quad lies exactly at ground height. The negative offset pulls its depth towards the
    // viewer so that it does not flicker against a ground surface there.
    glPolygonOffset(-1.f, -4.f);
    glBindVertexArray(quad->vao);
    for (const Group& g : groups) {
        // Still inside out, so no item in the list joined this group.
        if (g.mn.x > g.mx.x)
            continue;
        const glm::vec3 ext = g.mx - g.mn;
        const float radius = 0.5f * std::max(ext.x, ext.z);
        // Flat things (the ground itself, cards) and things below the ground cast nothing.
        if (radius <= 0.f || ext.y < 0.05f * radius || g.mx.y < groundY)
            continue;
        const float height = std::max(g.mn.y - groundY, 0.f);
        // The blob fades as the caster rises and is gone at four radii: with radius 1, height 1
        // gives 0.75 and height 4 gives 0.
        const float fade = std::clamp(1.f - height / (4.f * radius), 0.f, 1.f);
        if (fade <= 0.f)
            continue;
        // A higher caster gets a wider blob: radius 1 gives 1.3 on the ground and 1.6 at height 1.
        const float r = radius * 1.3f + height * 0.3f;
        glm::mat4 model =
            glm::translate(glm::mat4(1.f), {0.5f * (g.mn.x + g.mx.x), groundY, 0.5f * (g.mn.z + g.mx.z)});
        model = glm::scale(model, {r, 1.f, r});
        p.set("uModel", model);
        p.set("uStrength", frame.settings->shadowStrength * fade);
        glDrawElements(GL_TRIANGLES, quad->ranges[0].second, GL_UNSIGNED_INT, nullptr);
        ++_current.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace render
