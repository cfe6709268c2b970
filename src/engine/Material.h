#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Color.h"

namespace engine {

class Texture;

/// A shader name and its named properties (colours such as "_Color", "_Color1", "_Color2", floats and
/// textures). Copying a material gives an independent copy; renderers share materials by pointer, so a
/// renderer that changes a colour takes its own copy first (MeshRenderer::ownMaterial). Every write of
/// a property gives the material a new version, unique among all materials of the process, so whoever
/// keeps a picture of it (the renderer's cached still layers) sees the change without being told.
class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader(std::move(shader)) {}
    /// The same properties under a version of its own.
    Material(const Material& other);
    /// Takes the other's properties; a write like any other (a new version).
    Material& operator=(const Material& other);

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

    /// Changes with every write of a colour, float or texture and with every assignment; no two
    /// materials (nor a material and its copy) ever share a version. The plain fields `shader` and
    /// `transparent` are not counted: readers that cache look at them directly.
    uint64_t version() const { return _version; }

    /// Name of the shader that draws the material ("standard", "unlit", "cream", "ui", ...).
    std::string shader = "standard";
    /// Drawn after opaque things, blended by alpha.
    bool transparent = false;

private:
    static uint64_t nextVersion();

    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    uint64_t _version = nextVersion();
};

} // namespace engine
