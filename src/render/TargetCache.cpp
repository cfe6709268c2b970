/*
 * Builds the OpenGL framebuffers that pictures are drawn into and keeps them until their size or
 * sample count no longer fits. Targets are held in three maps: one keyed by render texture, and
 * two keyed by slot number for plain and multisampled pictures. A lookup compares the stored
 * target with the request, and on a mismatch releases it and makes a new one in the same entry.
 * Building and reading both leave framebuffer 0 bound, so a caller must bind its target after
 * asking for it. A GL context must be current throughout, destruction included.
 */
#include "render/TargetCache.h"

#include <string>

#include "engine/RenderTexture.h"
#include "render/RenderError.h"

namespace render {

TargetCache::~TargetCache() {
    for (auto& [_, e] : _targets)
        release(e.target);
    for (auto& [_, t] : _own)
        release(t);
    for (auto& [_, t] : _multisampled)
        release(t);
}

// Entries are keyed by address, and a new render texture can land at the address of a destroyed
// one. The life token tells the two apart, so the newcomer does not inherit the old target.
TargetCache::Target& TargetCache::get(const engine::RenderTexture& texture) {
    auto it = _targets.find(&texture);
    const auto token = texture.lifeToken().lock();
    if (it != _targets.end() && it->second.alive.lock() != token) {
        release(it->second.target);
        _targets.erase(it);
        it = _targets.end();
    }
    // The new entry starts with an empty target, whose zero fbo makes the check below build it.
    if (it == _targets.end())
        it = _targets.emplace(&texture, Entry{texture.lifeToken(), {}}).first;
    Target& t = it->second.target;
    if (t.fbo == 0 || t.sizeVersion != texture.sizeVersion()) {
        release(t);
        make(t, {texture.width(), texture.height()}, texture.hasDepth());
        t.sizeVersion = texture.sizeVersion();
    }
    return t;
}

// The depth flag takes effect only when the target is built and is not compared afterwards, so a
// slot should be asked for with the same flag each time. A new size discards the old pixels.
TargetCache::Target& TargetCache::own(int slot, glm::ivec2 size, bool depth) {
    Target& t = _own[slot];
    if (t.fbo == 0 || t.size != size) {
        release(t);
        make(t, size, depth);
    }
    return t;
}

TargetCache::Target& TargetCache::multisampled(int slot, glm::ivec2 size, int samples) {
    Target& t = _multisampled[slot];
    if (t.fbo == 0 || t.size != size || t.samples != samples) {
        release(t);
        makeMultisampled(t, size, samples);
    }
    return t;
}

int TargetCache::maxSamples() {
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return int(samples);
}

void TargetCache::makeMultisampled(Target& t, glm::ivec2 size, int samples) {
    t.size = size;
    // Set before anything can fail, because release reads it to tell a colour renderbuffer from a
    // texture.
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // The colour renderbuffer sits in the texture's slot: nothing samples a multisampled picture, it is
    // only resolved.
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Releasing before the throw frees the half-built objects and zeroes fbo, so a later request
    // tries again.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release(t);
        throw RenderError("multisampled render target " + std::to_string(size.x) + "x" +
                          std::to_string(size.y) + " with " + std::to_string(samples) +
                          " samples is incomplete (status 0x" + std::to_string(status) + ")");
    }
}

void TargetCache::make(Target& t, glm::ivec2 size, bool depth) {
    t.size = size;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Null data reserves storage only; the pixels are undefined until something is cleared or
    // drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and with none here the texture could not be
    // sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release(t);
        throw RenderError("render target " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                          " is incomplete (status 0x" + std::to_string(status) + ")");
    }
}

// Skips names that are zero, so it also accepts a target that is empty or only partly built.
// Zeroing fbo is what tells the lookups to build again; the old size may stay.
void TargetCache::release(Target& t) {
    if (t.fbo)
        glDeleteFramebuffers(1, &t.fbo);
    if (t.color && t.samples > 1)
        glDeleteRenderbuffers(1, &t.color);
    else if (t.color)
        glDeleteTextures(1, &t.color);
    if (t.depth)
        glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
    t.samples = 0;
}

// Expects a plain target, since glReadPixels cannot read a multisampled framebuffer; that has to
// be resolved first.
engine::RgbaImage TargetCache::read(const Target& target) {
    engine::RgbaImage image(target.size.x, target.size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.size.x, target.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    image.flipVertically();
    return image;
}

// Frees the targets of render textures that no longer exist. Otherwise get notices a dead one only
// when its address is used again. Erasing returns the next iterator, so the loop advances by hand
// in the other branch.
void TargetCache::collect() {
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->second.alive.expired()) {
            release(it->second.target);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace render
