#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/RgbaImage.h"

namespace engine {
class RenderTexture;
}

namespace render {

/// Framebuffers behind render textures: a colour texture of the target's size and, when asked for, a
/// depth buffer. Made at first use and again after a resize; freed when the render texture is gone.
class TargetCache {
public:
    /// One framebuffer.
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0;
        GLuint depth = 0;
        glm::ivec2 size{0};
        uint64_t sizeVersion = 0;
        int samples = 0; ///< above 1: colour and depth are multisampled renderbuffers (no texture)
    };

    TargetCache() = default;
    ~TargetCache();
    TargetCache(const TargetCache&) = delete;
    TargetCache& operator=(const TargetCache&) = delete;

    /// The framebuffer of the render texture, (re)made as needed; throws RenderError when GL refuses it.
    Target& get(const engine::RenderTexture& texture);
    /// A framebuffer kept by the renderer itself (the headless screen), sized as asked.
    Target& own(int slot, glm::ivec2 size, bool depth);
    /// A multisampled framebuffer (colour and depth renderbuffers of `samples` samples) kept by the
    /// renderer, sized as asked; resolved into a plain one by a blit. Throws RenderError when GL refuses it.
    Target& multisampled(int slot, glm::ivec2 size, int samples);
    /// The most samples GL allows for a multisampled framebuffer.
    static int maxSamples();
    /// Reads the colour pixels of a framebuffer, rows from the top.
    static engine::RgbaImage read(const Target& target);
    /// Frees the framebuffers of render textures that no longer exist.
    void collect();

private:
    struct Entry {
        std::weak_ptr<const int> alive;
        Target target;
    };
    static void make(Target& t, glm::ivec2 size, bool depth);
    static void makeMultisampled(Target& t, glm::ivec2 size, int samples);
    static void release(Target& t);

    std::unordered_map<const engine::RenderTexture*, Entry> _targets;
    std::unordered_map<int, Target> _own;
    std::unordered_map<int, Target> _multisampled;
};

} // namespace render
