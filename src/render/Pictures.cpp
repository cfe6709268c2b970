/*
 * Wraps images in a texture and a sprite, and leaves PNG reading and writing to the codec, whose
 * errors pass through to the caller uncaught.
 */
#include "render/Pictures.h"

#include "platform/PngCodec.h"

namespace render {

std::shared_ptr<engine::Sprite> Pictures::spriteFromImage(engine::RgbaImage image) {
    auto sprite = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(std::move(image)));
    sprite->pivot = {0.f, 0.f};
    return sprite;
}

std::shared_ptr<engine::Sprite> Pictures::loadSprite(const std::filesystem::path& path) {
    return spriteFromImage(platform::PngCodec::readFile(path));
}

void Pictures::writePng(const std::filesystem::path& path, const engine::RgbaImage& image) {
    platform::PngCodec::writeFile(path, image);
}

} // namespace render
