#pragma once

#include <functional>
#include <memory>

#include "engine/RgbaImage.h"
#include "engine/Texture.h"

namespace engine {

/// A picture that cameras draw into: a colour buffer of a fixed size, with a depth buffer when asked
/// for. Its pixels live with the renderer; readPixels() copies them back into an RGBA image. UI images
/// and materials can sample it like any texture.
class RenderTexture final : public Texture {
public:
    /// Reads the pixels of a render texture back (installed by the renderer).
    using Reader = std::function<RgbaImage(const RenderTexture&)>;

    /// A target of the given size in pixels; sizes below 1 count as 1.
    RenderTexture(int width, int height, bool depth = true);
    /// A copy is a separate target of the same size (its pixels are not copied).
    RenderTexture(const RenderTexture& other);
    RenderTexture& operator=(const RenderTexture&) = delete;

    /// Changes the size; the renderer makes new buffers at its next use.
    void resize(int width, int height);
    /// Whether the target has a depth buffer.
    bool hasDepth() const { return _depth; }
    /// Bumped by resize, so the renderer knows its buffers are stale.
    uint64_t sizeVersion() const { return _sizeVersion; }

    /// The pixels the last camera drew, rows from the top. Without a renderer the picture is empty and
    /// the log says why.
    RgbaImage readPixels() const;

    /// Installs the reader (the renderer does it while it exists); an empty function removes it.
    static void setReader(Reader reader);

    /// Expires when the render texture is destroyed; lets the renderer free its buffers.
    std::weak_ptr<const int> lifeToken() const { return _life; }

private:
    bool _depth = true;
    uint64_t _sizeVersion = 1;
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

} // namespace engine
