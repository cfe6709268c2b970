#include "engine/Material.h"

namespace engine {

Color Material::getColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::white() : it->second;
}

void Material::setColor(const std::string& name, const Color& c) {
    _colors[name] = c;
}

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? fallback : it->second;
}

void Material::setFloat(const std::string& name, float value) {
    _floats[name] = value;
}

std::shared_ptr<Texture> Material::getTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::setTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    _textures[name] = std::move(texture);
}

} // namespace engine
