#pragma once

#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace engine {
class Scene;
}
namespace engine::ui {
struct UiElement;
}

namespace render {

class ParticleRenderer;
class ShaderLibrary;
class TextCache;
class TextureCache;

/// Draws the UI of a scene over the bound picture: every active canvas scaled from its reference size
/// by the engine's UI layout; images with colour, sprite, fill (horizontal, vertical, radial), rounded
/// corners and alpha; canvas-group alpha; button tints; text labels through the text cache; clipping
/// by rectangle masks (a scissor box per clipped quad); particle effects under a canvas, in their place.
class UiRenderer {
public:
    UiRenderer(ShaderLibrary& shaders, TextureCache& textures, TextCache& text);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws the scene's canvases over a picture of the given size that lies at `origin` of the bound
    /// framebuffer (GL pixels from its lower left; the viewport already placed there); returns the number
    /// of draw calls.
    int draw(const engine::Scene& scene, glm::ivec2 size, glm::ivec2 origin = glm::ivec2(0));
    /// Draws UI particle effects in their place in the UI through this renderer (none: not drawn).
    void setParticles(ParticleRenderer* particles) { _particles = particles; }
    /// Time spent making text pictures and uploading textures so far, in milliseconds.
    double uploadMs() const { return _uploadMs; }

private:
    struct Quad;
    void addQuad(Quad q, const engine::ui::UiElement& element);

    ShaderLibrary& _shaders;
    TextureCache& _textures;
    TextCache& _text;
    ParticleRenderer* _particles = nullptr;
    GLuint _vao = 0;
    GLuint _vbo = 0;
    std::vector<Quad> _quads;
    std::vector<float> _vertices;
    double _uploadMs = 0.0;
};

} // namespace render
