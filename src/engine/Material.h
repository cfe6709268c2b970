#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Color.h"

namespace engine {

class Texture;

/// A shader name and its named properties (colours such as "_Color", "_Color1", "_Color2", floats and
/// textures). Copying a material gives an independent copy; renderers share materials by pointer.
class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader(std::move(shader)) {}

    /// The main colour ("_Color").
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }

    /// A named colour; white when the material has none of that name.
    Color getColor(const std::string& name) const;
    void setColor(const std::string& name, const Color& c);
    bool hasColor(const std::string& name) const { return _colors.count(name) != 0; }

    float getFloat(const std::string& name, float fallback = 0.f) const;
    void setFloat(const std::string& name, float value);

    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    void setTexture(const std::string& name, std::shared_ptr<Texture> texture);

    const std::map<std::string, Color>& colors() const { return _colors; }
    const std::map<std::string, float>& floats() const { return _floats; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return _textures; }

    /// Name of the shader that draws the material ("standard", "unlit", "cream", "ui", ...).
    std::string shader = "standard";
    /// Drawn after opaque things, blended by alpha.
    bool transparent = false;

private:
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};

} // namespace engine
