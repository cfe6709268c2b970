/*
 * Draws each emitter with instancing, either as camera-facing quads or as small lit meshes.
 * drawWorld() and drawUi() differ only in the matrices, axes and light they hand to draw(), which
 * has ParticleBatch fill _batch, copies that into the one shared instance buffer and issues the
 * calls. Vertex arrays tie the instance buffer to the quad or to a mesh's buffers from MeshCache;
 * meshArrays() builds them on demand and collect() drops those of dead meshes. Everything needs a
 * current GL context, and the two caches must outlive the renderer.
 */
#include "render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/particles/ParticleEmitter.h"
#include "render/GlProgram.h"
#include "render/MeshCache.h"
#include "render/TextureCache.h"

namespace render {
namespace {

// Instance attribute slots, after the shared vertex slots 0 to 3.
constexpr GLuint kPlace = 4; // x, y, z, size
constexpr GLuint kTurn = 5;  // axis x, y, z, angle
constexpr GLuint kTint = 6;  // RGBA8

// The quad is turned in its own plane by the angle alone, scaled, then spread along uRight and
// uUp; the turn axis is not used. Corners run from -0.5 to 0.5, so the size is the full width of
// the sprite.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iPlace;
layout(location = 5) in vec4 iTurn;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(iTurn.w);
    float s = sin(iTurn.w);
    vec2 q = vec2(c * aPosition.x - s * aPosition.y, s * aPosition.x + c * aPosition.y) * iPlace.w;
    gl_Position = uViewProj * vec4(iPlace.xyz + uRight * q.x + uUp * q.y, 1.0);
    vUv = aPosition.xy + 0.5;
    vColor = iColor;
}
)";

// A sprite's texture, or a soft round dot without one.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec4 uUvRect;
void main() {
    vec4 c = vColor;
    if (uHasTex == 1) {
        c *= texture(uTex, mix(uUvRect.xy, uUvRect.zw, vUv));
    } else {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.45, 1.0, r);
    }
    if (c.a <= 0.002)
        discard;
    fragColor = c;
}
)";

// turned() is Rodrigues' rotation, which needs an axis of unit length. The flip is applied after
// the turn and to the position only, so normals stay in the unflipped space.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iPlace;
layout(location = 5) in vec4 iTurn;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uFlip;
out vec3 vNormal;
out vec4 vColor;
vec3 turned(vec3 v, vec3 k, float a) {
    float c = cos(a);
    return v * c + cross(k, v) * sin(a) + k * dot(k, v) * (1.0 - c);
}
void main() {
    vec3 p = turned(aPosition, iTurn.xyz, iTurn.w) * iPlace.w;
    vNormal = turned(aNormal, iTurn.xyz, iTurn.w);
    vColor = iColor * aColor;
    gl_Position = uViewProj * vec4(iPlace.xyz + p * uFlip, 1.0);
}
)";

// Lit from both sides: confetti and coins show either face.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
void main() {
    float d = abs(dot(normalize(vNormal), -uLightDir));
    fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * d), vColor.a);
}
)";

/// Screen pixels (x right, y down) to clip space; depth from a z of +-2000 pixels, nearer when larger.
glm::mat4 pixelsToClip(glm::ivec2 size) {
    // In an 800 x 600 picture, pixel (0, 0) lands on (-1, 1) and (800, 600) on (1, -1). A z of
    // 1000 becomes -0.5, in front of z 0.
    glm::mat4 m(1.f);
    m[0][0] = 2.f / float(std::max(size.x, 1));
    m[1][1] = -2.f / float(std::max(size.y, 1));
    m[2][2] = -1.f / 2000.f;
    m[3][0] = -1.f;
    m[3][1] = 1.f;
    return m;
}

} // namespace

ParticleRenderer::ParticleRenderer(TextureCache& textures, MeshCache& meshes)
    : _textures(textures), _meshes(meshes) {
    _sprite = std::make_unique<GlProgram>("particle sprite", kSpriteVertex, kSpriteFragment);
    _mesh = std::make_unique<GlProgram>("particle mesh", kMeshVertex, kMeshFragment);
    glGenBuffers(1, &_instances);
    glGenVertexArrays(1, &_quadVao);
    glGenBuffers(1, &_quadVbo);
    glBindVertexArray(_quadVao);
    // Four corners in triangle-strip order: bottom left, bottom right, top left, top right.
    const float corners[] = {-0.5f, -0.5f, 0.f, 0.5f, -0.5f, 0.f, -0.5f, 0.5f, 0.f, 0.5f, 0.5f, 0.f};
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(GlProgram::Position);
    glVertexAttribPointer(GlProgram::Position, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    instanceAttributes();
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    for (auto& [_, arrays] : _meshArrays)
        glDeleteVertexArrays(1, &arrays.vao);
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteBuffers(1, &_quadVbo);
    glDeleteBuffers(1, &_instances);
}

// Adds the per-instance slots to whichever vertex array is bound, so the caller binds that first.
// It leaves _instances as the bound array buffer. A divisor of 1 advances a slot once per particle
// instead of once per vertex.
void ParticleRenderer::instanceAttributes() {
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const GLsizei stride = sizeof(ParticleInstance);
    glEnableVertexAttribArray(kPlace);
    glVertexAttribPointer(kPlace, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(kPlace, 1);
    glEnableVertexAttribArray(kTurn);
    glVertexAttribPointer(kTurn, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(kTurn, 1);
    glEnableVertexAttribArray(kTint);
    // Normalised, so the shader sees bytes 0 to 255 as 0.0 to 1.0. The colour follows eight
    // floats, at byte 32 of the 36-byte instance.
    glVertexAttribPointer(kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    glVertexAttribDivisor(kTint, 1);
}

// Gives the vertex array that joins a mesh's buffers with the instance buffer. MeshCache's own
// array is left alone, as it has no instance slots.
GLuint ParticleRenderer::meshArrays(const std::shared_ptr<engine::Mesh>& mesh, GLuint meshVbo,
                                    GLuint meshEbo) {
    MeshArrays& a = _meshArrays[mesh.get()];
    // Rebuilt when the mesh has other buffers or the address now belongs to another mesh. The
    // owner is needed as well, because GL can hand out a freed buffer name again.
    if (a.vao && (a.vbo != meshVbo || a.owner.lock() != mesh)) {
        glDeleteVertexArrays(1, &a.vao);
        a.vao = 0;
    }
    if (!a.vao) {
        glGenVertexArrays(1, &a.vao);
        glBindVertexArray(a.vao);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        MeshCache::describeVertices();
        instanceAttributes();
        // The index buffer binding is stored in the bound vertex array, so it must be made while
        // a.vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshEbo);
        a.vbo = meshVbo;
        a.owner = mesh;
    }
    return a.vao;
}

// To be called now and then; without it, the arrays of destroyed meshes stay until the renderer
// goes.
void ParticleRenderer::collect() {
    for (auto it = _meshArrays.begin(); it != _meshArrays.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            it = _meshArrays.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the number of draw calls. Particles simulated in world space are used as they are;
// others go through the node's matrix.
int ParticleRenderer::drawWorld(const engine::Scene& scene, const engine::Camera& camera,
                                const glm::mat4& viewProj, const ParticleLight& light) {
    const glm::mat4 view = camera.viewMatrix();
    // The rows of the view rotation are the camera's right and up axes in world space; glm indexes
    // by column first, hence view[column][row].
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    int calls = 0;
    for (const engine::ParticleEmitter* e : engine::ParticleEmitter::live()) {
        if (e->particleCount() == 0 || &e->node().scene() != &scene ||
            !camera.drawsLayer(e->node().layer()) || e->onCanvas())
            continue;
        const bool world = e->space == engine::ParticleEmitter::Space::World;
        const glm::mat4 toDraw = world ? glm::mat4(1.f) : e->node().localToWorld();
        // Size is a single number, so the x scale stands for all axes; abs keeps a mirrored node's
        // particles from getting a negative size.
        const float scale = world ? 1.f : std::abs(e->node().lossyScale().x);
        calls += draw(*e, toDraw, scale, 1.f, viewProj, right, up, light, false);
    }
    return calls;
}

int ParticleRenderer::drawUi(const engine::ParticleEmitter& emitter, const glm::mat3& toScreen,
                             glm::ivec2 size, float alpha) {
    // Widens the 2D transform to 4 x 4: its third column, the translation, moves to the fourth,
    // and z passes through unscaled, so depth does not grow with the canvas scale.
    glm::mat4 toDraw(1.f);
    toDraw[0] = glm::vec4(toScreen[0].x, toScreen[0].y, 0.f, 0.f);
    toDraw[1] = glm::vec4(toScreen[1].x, toScreen[1].y, 0.f, 0.f);
    toDraw[3] = glm::vec4(toScreen[2].x, toScreen[2].y, 0.f, 1.f);
    // The length of the x axis on screen, which is unaffected by rotation: a column of (3, 4)
    // means 5 pixels per unit.
    const float pixelsPerUnit = glm::length(glm::vec2(toScreen[0]));
    ParticleLight light;
    light.direction = glm::normalize(glm::vec3(0.35f, -0.75f, -0.55f));
    light.color = glm::vec3(0.55f);
    light.ambient = glm::vec3(0.6f);
    // Screen y runs down, so the sprites' up axis is (0, -1, 0).
    return draw(emitter, toDraw, pixelsPerUnit, alpha, pixelsToClip(size), {1.f, 0.f, 0.f}, {0.f, -1.f, 0.f},
                light, true);
}

// Shared by both entry points. An emitter with nothing visible returns before any GL state is
// touched. Otherwise blending and depth testing end up off, depth writes on and face culling off,
// so a caller that relies on other settings must set them again.
int ParticleRenderer::draw(const engine::ParticleEmitter& e, const glm::mat4& toDraw, float sizeScale,
                           float alpha, const glm::mat4& viewProj, const glm::vec3& right,
                           const glm::vec3& up, const ParticleLight& light, bool ui) {
    ParticleBatch::build(e, toDraw, sizeScale, alpha, _batch);
    if (_batch.empty())
        return 0;
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    // Every emitter reuses this one buffer. Fresh storage leaves earlier draws their old data, and
    // the vertex arrays refer to the buffer by name, so they need no update.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_batch.size() * sizeof(ParticleInstance)), _batch.data(),
                 GL_STREAM_DRAW);
    const GLsizei n = GLsizei(_batch.size());
    _drawn += uint64_t(n);

    glEnable(GL_BLEND);
    // Additive particles leave the target's alpha as it was. The others build up coverage: alpha
    // 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (e.additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads and thin meshes turn freely, so their back faces must show too.
    glDisable(GL_CULL_FACE);
    int calls = 0;
    // A mesh emitter whose mesh is unset or has nothing to draw falls through to the sprite
    // branch.
    const MeshCache::GpuMesh* gpu =
        e.look == engine::ParticleEmitter::Look::Mesh && e.mesh ? _meshes.prepare(e.mesh) : nullptr;
    if (gpu) {
        // Solid little things: they hide each other, on the UI too (over a cleared depth).
        if (ui)
            glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        _mesh->use();
        _mesh->set("uViewProj", viewProj);
        // Meshes are modelled y up while UI pixels run y down; without the flip they would stand
        // on their heads.
        _mesh->set("uFlip", ui ? glm::vec3(1.f, -1.f, 1.f) : glm::vec3(1.f));
        _mesh->set("uLightDir", light.direction);
        _mesh->set("uLightColor", light.color);
        _mesh->set("uAmbient", light.ambient);
        glBindVertexArray(meshArrays(e.mesh, gpu->vbo, gpu->ebo));
        for (const auto& [first, count] : gpu->ranges) {
            if (count <= 0)
                continue;
            // With a buffer bound, the pointer argument is a byte offset, so an index range
            // starting at 6 begins at byte 24.
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)), n);
            ++calls;
        }
    } else {
        if (ui) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        }
        // Sprites are hidden by solid things in the world but write no depth, or the transparent
        // edge of one would cut holes into those drawn later.
        glDepthMask(GL_FALSE);
        _sprite->use();
        _sprite->set("uViewProj", viewProj);
        _sprite->set("uRight", right);
        _sprite->set("uUp", up);
        _sprite->set("uTex", 0);
        TextureCache::Bound tex;
        glm::vec4 uvRect(0.f, 0.f, 1.f, 1.f);
        if (e.sprite && e.sprite->texture) {
            tex = _textures.get(e.sprite->texture);
            const float tw = float(std::max(e.sprite->texture->width(), 1));
            const float th = float(std::max(e.sprite->texture->height(), 1));
            glm::vec4 r = e.sprite->rect;
            // A rectangle without area stands for the whole texture.
            if (r.z <= 0.f || r.w <= 0.f)
                r = {0.f, 0.f, tw, th};
            const float u0 = r.x / tw, u1 = (r.x + r.z) / tw;
            const float vb = r.y / th, vt = (r.y + r.w) / th;
            // The rectangle counts from the bottom, so v is mirrored when the top row is stored
            // first. In a texture 100 high, y 20 and height 30 give v 0.2 to 0.5, or 0.8 to 0.5
            // mirrored.
            uvRect = tex.topRowFirst ? glm::vec4(u0, 1.f - vb, u1, 1.f - vt) : glm::vec4(u0, vb, u1, vt);
        }
        // Id 0 selects the shader's round dot.
        _sprite->set("uHasTex", tex.id ? 1 : 0);
        _sprite->set("uUvRect", uvRect);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        glBindVertexArray(_quadVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
        ++calls;
    }
    glBindVertexArray(0);
    // Clearing depth obeys this mask, so leaving it off would turn later depth clears, including
    // the one for UI meshes, into no-ops.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    return calls;
}

} // namespace render
