/*
 * Keeps a material's properties in maps keyed by name and stamps every write with a number from
 * one process-wide counter. Reads never touch that number, and a missing name yields a default
 * instead of an entry.
 */
#include "engine/Material.h"

#include <atomic>

namespace engine {

uint64_t Material::nextVersion() {
    // Relaxed order is enough, since callers need distinct numbers and no ordering of other
    // memory. The first number is 1.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// `_version` is left out of the list, so its member initializer draws a fresh number.
Material::Material(const Material& other)
    : shader(other.shader), transparent(other.transparent), _colors(other._colors), _floats(other._floats),
      _textures(other._textures) {}

Material& Material::operator=(const Material& other) {
    if (this != &other) {
        shader = other.shader;
        transparent = other.transparent;
        _colors = other._colors;
        _floats = other._floats;
        _textures = other._textures;
    }
    // Outside the self check, so even self-assignment counts as a write.
    _version = nextVersion();
    return *this;
}

Color Material::getColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::white() : it->second;
}

void Material::setColor(const std::string& name, const Color& c) {
    _colors[name] = c;
    _version = nextVersion();
}

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? fallback : it->second;
}

void Material::setFloat(const std::string& name, float value) {
    _floats[name] = value;
    _version = nextVersion();
}

std::shared_ptr<Texture> Material::getTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::setTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    _textures[name] = std::move(texture);
    _version = nextVersion();
}

} // namespace engine
