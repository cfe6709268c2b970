// Renderer: the draw list of a pass: the visible mesh renderers of the layers, sorted, drawn and
// flushed in batches.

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

// Walks the scene into an opaque and a transparent list, clears if asked, then draws opaque items,
// contact shadows and transparent items in that order. The caller must already have bound the
// framebuffer and set the viewport to match _pass, and frame.settings must not be null because it
// is dereferenced at once.
void Renderer::drawLayers(const engine::Scene& scene, const engine::Camera& camera, const Binding& frame,
                          uint32_t layers, bool clear) {
    const uint64_t uploadsBefore = _meshes->uploadCount();
    double uploadMs = 0.0;
    const auto drawStart = Clock::now();
    const engine::RenderSettings& rs = *frame.settings;

    // Collect what this camera sees; casters' subtrees share one contact shadow.
    std::vector<DrawItem> opaque, transparent;
    // Group ids are handed out from 0 in walk order. A transparent caster takes an id too, but
    // drawShadows receives just the opaque list, so such a group can stay without bounds.
    int shadowGroups = 0;
    struct Walker {
        Renderer& r;
        const engine::Camera& camera;
        uint32_t layers;
        std::vector<DrawItem>& opaque;
        std::vector<DrawItem>& transparent;
        int& groups;
        double& uploadMs;
        // The group is passed by value: the first caster on a path opens one and its descendants
        // inherit it, while siblings do not see it. A casting parent with three casting children
        // uses one id; a non-casting root with two casting children uses two. A node off the
        // layers is not drawn, but its children are still visited.
        void walk(const engine::Node& node, int group) {
            if (!node.activeInHierarchy())
                return;
            const auto* mr = node.getComponent<engine::MeshRenderer>();
            const auto* mf = node.getComponent<engine::MeshFilter>();
            if (mr && mf && mr->enabled() && mr->material && mf->mesh && onLayers(node, layers)) {
                const auto t0 = Clock::now();
                // Timed apart from the rest so that upload time can be taken out of the draw time
                // at the end. A null result drops this mesh alone; the children are still walked.
                const MeshCache::GpuMesh* gpu = r._meshes->prepare(mf->mesh);
                uploadMs += msSince(t0);
                if (gpu) {
                    DrawItem item;
                    item.gpu = gpu;
                    item.material = mr->material.get();
                    item.kind = r._shaders->kindFor(mr->material->shader);
                    item.model = node.localToWorld();
                    // World bounds from the eight corners of the local box.
                    const glm::vec3 lo = gpu->boundsMin, hi = gpu->boundsMax;
                    // The box starts inside out, so the first corner sets both ends.
                    glm::vec3 mn(1e30f), mx(-1e30f);
                    // The bits of k pick the corner: k = 5 (binary 101) takes hi.x, lo.y and hi.z.
                    // All eight are needed because a rotation can make any of them the extreme
                    // one.
                    for (int k = 0; k < 8; ++k) {
                        const glm::vec3 p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                          (k & 4) ? hi.z : lo.z);
                        const glm::vec3 w = glm::vec3(item.model * glm::vec4(p, 1.f));
                        mn = glm::min(mn, w);
                        mx = glm::max(mx, w);
                    }
                    item.boundsMin = mn;
                    item.boundsMax = mx;
                    if (mr->castShadows) {
                        if (group < 0)
                            group = groups++;
                        item.shadowGroup = group;
                    }
                    // Distance to the nearest point of the box, so large backdrops sort behind.
                    const glm::vec3 eye = camera.node().position();
                    // Clamping the eye to the box gives the box's nearest point. An eye inside the
                    // box is its own nearest point, so the distance is 0.
                    item.distance = glm::length(glm::clamp(eye, mn, mx) - eye);
                    (mr->material->transparent ? transparent : opaque).push_back(item);
                }
            }
            for (int i = 0; i < node.childCount(); ++i)
                walk(node.child(i), group);
        }
    } walker{*this, camera, layers, opaque, transparent, shadowGroups, uploadMs};
    for (engine::Node* root : scene.roots())
        walker.walk(*root, -1);

    // Clear.
    const engine::Color bg = camera.backgroundColor;
    // glClear obeys the depth mask, so with writes off the depth buffer would keep its old values.
    glDepthMask(GL_TRUE);
    if (!clear) {
    } else if (camera.clearFlags == engine::Camera::Clear::SolidColor) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        clearPass();
    } else if (camera.clearFlags == engine::Camera::Clear::DepthOnly) {
        // Kept to the pass like every clear (the bars keep their colour).
        glEnable(GL_SCISSOR_TEST);
        glScissor(_pass.x, _pass.y, _pass.z, _pass.w);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Near things first: the depth test then skips shading most hidden pixels.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    for (const DrawItem& item : opaque)
        drawItem(item, frame);

    // Shadows come after the opaque items, whose depth decides where a blob shows, and before the
    // transparent ones, which blend over it.
    if (rs.contactShadows && shadowGroups > 0)
        drawShadows(opaque, frame);

    if (!transparent.empty()) {
        // Blending depends on order, so the farthest goes first: distances 2, 7 and 5 draw as 7,
        // 5, 2. Equal distances keep their walk order.
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the picture does not lose coverage: 0.5 drawn over 1
        // stays 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested but not written, so opaque things hide transparent ones while
        // transparent ones do not cut each other out.
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent)
            drawItem(item, frame);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    // drawItem leaves culling and winding as its last material needed them, so both go back to a
    // known state here.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    _current.uploadMs += uploadMs;
    // The span since drawStart includes the uploads: 5 ms in all with 2 ms of uploading adds 3 ms
    // here.
    _current.drawMs += msSince(drawStart) - uploadMs;
    _current.meshUploads += int(_meshes->uploadCount() - uploadsBefore);
}

} // namespace render
