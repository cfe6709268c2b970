/*
 * Keeps a GL texture for each engine texture it is asked for and uploads the picture again only
 * when its version has changed. get() passes render textures on to the target cache and stores
 * nothing for them, while collect() frees the textures whose owners have gone. Everything here
 * needs the GL context to be current.
 */
#include "render/TextureCache.h"

#include "engine/RenderTexture.h"
#include "engine/Texture.h"
#include "render/TargetCache.h"

namespace render {

TextureCache::~TextureCache() {
    for (auto& [_, e] : _textures)
        if (e.id)
            glDeleteTextures(1, &e.id);
}

TextureCache::Bound TextureCache::get(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture)
        return {};
    if (const auto* rt = dynamic_cast<const engine::RenderTexture*>(texture.get()))
        return {_targets.get(*rt).color, false};
    if (texture->image().empty())
        return {};
    auto it = _textures.find(texture.get());
    // A new texture can get the address of a freed one. The weak pointer tells them apart, so the
    // old GL texture is dropped rather than shown for the new picture.
    if (it != _textures.end() && it->second.owner.lock() != texture) {
        if (it->second.id)
            glDeleteTextures(1, &it->second.id);
        _textures.erase(it);
        it = _textures.end();
    }
    if (it == _textures.end()) {
        it = _textures.emplace(texture.get(), Entry{texture, 0, 0}).first;
    }
    Entry& e = it->second;
    if (e.id == 0) {
        e.id = create(texture->image(), texture->smooth);
        e.version = texture->version();
        ++_uploads;
    } else if (e.version != texture->version()) {
        upload(e.id, texture->image(), texture->smooth);
        e.version = texture->version();
        ++_uploads;
    }
    return {e.id, true};
}

void TextureCache::collect() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id)
                glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint TextureCache::create(const engine::RgbaImage& image, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    upload(id, image, smooth);
    return id;
}

void TextureCache::upload(GLuint id, const engine::RgbaImage& image, bool smooth) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.bytes().data());
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter needs mipmaps, and only level 0 is uploaded; without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps linear filtering from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace render
