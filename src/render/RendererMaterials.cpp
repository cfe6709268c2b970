// Renderer: one draw item with its material bound (shader, colours, textures, lights and fog).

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

// Sends the per-camera values again for each item, because uniforms belong to a program and the
// items may switch between programs. Blending and depth writes are the caller's to set; culling
// and winding are changed here and left that way for drawLayers to reset.
void Renderer::drawItem(const DrawItem& item, const Binding& frame) {
    GlProgram& p = _shaders->get(item.kind);
    p.use();
    p.set("uViewProj", frame.viewProj);
    p.set("uModel", item.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1)
    // the normal (1, 1, 0) becomes (0.5, 1, 0). The shader brings it back to unit length.
    p.set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    p.set("uCameraPos", frame.cameraPos);
    p.set("uLightDir", frame.lightDir);
    p.set("uLightColor", frame.lightColor);
    p.set("uAmbientSky", frame.ambientSky);
    p.set("uAmbientGround", frame.ambientGround);
    p.set("uFog", frame.fog ? 1 : 0);
    p.set("uFogColor", frame.fogColor);
    p.set("uFogDensity", frame.fogDensity);

    const engine::Material& m = *item.material;
    // Switches are stored as floats in the material, and anything above 0.5 counts as on.
    p.set("uTwoSided", m.getFloat("_TwoSided", 0.f) > 0.5f ? 1 : 0);
    if (item.kind == ShaderLibrary::Kind::Cream) {
        // Each colour falls back to the one before it: _Color1 to _Color and then white, _Color2
        // to the first flavour. A material with just _Color therefore shows no stripes.
        const engine::Color main = m.hasColor("_Color") ? m.color() : engine::Color::white();
        const engine::Color c1 = m.hasColor("_Color1") ? m.getColor("_Color1") : main;
        const engine::Color c2 = m.hasColor("_Color2") ? m.getColor("_Color2") : c1;
        p.set("uColor1", c1.toVec4());
        p.set("uColor2", c2.toVec4());
        p.set("uTwist", m.getFloat("_Twist", 0.5f));
        p.set("uRidges", m.getFloat("_Ridges", 8.f));
        p.set("uRidgeOffset", m.getFloat("_RidgeOffset", 1.f / 6.f));
        p.set("uGloss", m.getFloat("_Glossiness", 0.55f));
    } else {
        p.set("uColor", m.color().toVec4());
        p.set("uGloss", m.getFloat("_Glossiness", 0.3f));
        const auto tex = _textures->get(m.getTexture("_MainTex"));
        // Id 0 means no texture: the shader then skips sampling, and the bind below clears what
        // the previous item left on the unit.
        p.set("uHasTex", tex.id ? 1 : 0);
        p.set("uTexFlip", tex.topRowFirst ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        p.set("uMainTex", 0);
    }
    // Closed meshes (cream tubes by default) skip their far side. Their outside is where
    // cross(b - a, c - a) points; the camera's mirrored (left-handed) view shows that side clockwise.
    const bool cull = m.getFloat("_Cull", item.kind == ShaderLibrary::Kind::Cream ? 1.f : 0.f) > 0.5f;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // A mirroring transform, such as scale (-1, 1, 1), has a negative determinant and reverses
        // the winding. Without the switch the near side would be culled instead of the far one.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.f ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(item.gpu->vao);
    // Each range holds a first index and an index count, while GL wants a byte offset: first = 300
    // becomes 1200.
    for (const auto& [first, count] : item.gpu->ranges) {
        if (count <= 0)
            continue;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
        ++_current.drawCalls;
        _current.triangles += count / 3;
    }
    // Checked after a whole item, so a big mesh is never split. With items of 2500 triangles the
    // flush comes after the third, at 7500.
    if (_current.triangles - _flushedTriangles >= kFlushTriangles) {
        glFlush();
        _flushedTriangles = _current.triangles;
    }
}

} // namespace render
