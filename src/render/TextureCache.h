#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {
class Texture;
class RgbaImage;
} // namespace engine

namespace render {

class TargetCache;

/// GL textures of engine textures, uploaded when new or when their version changed and freed when the
/// texture is gone. A render texture is sampled straight from its framebuffer's colour texture.
class TextureCache {
public:
    /// A texture ready to bind, and whether its rows are stored top first (pictures) or bottom first
    /// (render targets).
    struct Bound {
        GLuint id = 0;
        bool topRowFirst = true;
    };

    explicit TextureCache(TargetCache& targets) : _targets(targets) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The GL texture of an engine texture (uploaded now if needed); id 0 for an empty picture.
    Bound get(const std::shared_ptr<engine::Texture>& texture);
    /// Frees the textures of engine textures that no longer exist.
    void collect();

    /// Uploads a picture into a new GL texture (used for text too).
    static GLuint create(const engine::RgbaImage& image, bool smooth);
    static void upload(GLuint id, const engine::RgbaImage& image, bool smooth);

    uint64_t uploadCount() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<engine::Texture> owner;
        GLuint id = 0;
        uint64_t version = 0;
    };
    TargetCache& _targets;
    std::unordered_map<const engine::Texture*, Entry> _textures;
    uint64_t _uploads = 0;
};

} // namespace render
