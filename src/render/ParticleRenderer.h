#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "render/ParticleBatch.h"

namespace engine {
class Camera;
class Mesh;
class ParticleEmitter;
class Scene;
} // namespace engine

namespace render {

class GlProgram;
class MeshCache;
class TextureCache;

/// Light for lit mesh particles: the scene's directional light and its sky ambient.
struct ParticleLight {
    glm::vec3 direction{0.f, -1.f, 0.f};
    glm::vec3 color{1.f};
    glm::vec3 ambient{0.5f};
};

/// Draws particle effects with instancing: one draw per emitter. Sprite particles are quads that face
/// the camera (or the screen on a canvas), textured by the emitter's sprite or drawn as soft dots; mesh
/// particles are the emitter's mesh, turned about each particle's axis and lit by the scene's light.
/// Both blend over what is drawn (added with `additive`), are depth-tested against the scene and
/// write no depth. World effects are drawn after a camera's meshes; UI effects by the UI renderer in
/// their place in the UI's drawing order.
class ParticleRenderer {
public:
    ParticleRenderer(TextureCache& textures, MeshCache& meshes);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Draws every live emitter of the scene that is not under a canvas and lies on a layer the camera
    /// sees, into the bound target; returns the number of draw calls.
    int drawWorld(const engine::Scene& scene, const engine::Camera& camera, const glm::mat4& viewProj,
                  const ParticleLight& light);
    /// Draws one UI emitter whose simulation space maps to screen pixels by `toScreen`, over a picture
    /// of `size` pixels, faded by `alpha`; returns the number of draw calls.
    int drawUi(const engine::ParticleEmitter& emitter, const glm::mat3& toScreen, glm::ivec2 size,
               float alpha);
    /// Frees the vertex arrays of meshes that are gone (once a frame).
    void collect();

    /// Particles handed to the GPU since the renderer started.
    uint64_t drawnParticles() const { return _drawn; }

private:
    struct MeshArrays {
        std::weak_ptr<const engine::Mesh> owner;
        GLuint vao = 0;
        GLuint vbo = 0; // the mesh buffer the array was made for
    };
    int draw(const engine::ParticleEmitter& emitter, const glm::mat4& toDraw, float sizeScale, float alpha,
             const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up,
             const ParticleLight& light, bool ui);
    void instanceAttributes();
    GLuint meshArrays(const std::shared_ptr<engine::Mesh>& mesh, GLuint meshVbo, GLuint meshEbo);

    TextureCache& _textures;
    MeshCache& _meshes;
    std::unique_ptr<GlProgram> _sprite;
    std::unique_ptr<GlProgram> _mesh;
    GLuint _quadVao = 0;
    GLuint _quadVbo = 0;
    GLuint _instances = 0;
    std::unordered_map<const engine::Mesh*, MeshArrays> _meshArrays;
    std::vector<ParticleInstance> _batch;
    uint64_t _drawn = 0;
};

} // namespace render
