#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace content {

/// Merges small meshes into one, each placed by its own transform and tinted, so a prop made of many
/// pieces (sprinkles on a dip, the flags of a bunting, the dots of a dress) is one mesh and one draw.
/// Quads stay quads; triangles become quads with a repeated last corner.
class MeshBuilder {
public:
    /// A placement: translation, then rotation, then scale, as a node would apply them.
    static glm::mat4 place(engine::Vec3 position, engine::Quat rotation = engine::Quat(1.f, 0.f, 0.f, 0.f),
                           engine::Vec3 scale = engine::Vec3(1.f));

    /// Appends `mesh` moved by `transform`, its vertex colours (white when it has none) times `tint`.
    MeshBuilder& add(const engine::Mesh& mesh, const glm::mat4& transform = glm::mat4(1.f),
                     glm::vec4 tint = glm::vec4(1.f));
    /// The merged mesh, named `name`; the builder hands its lists over and is empty afterwards.
    std::shared_ptr<engine::Mesh> build(std::string name = {});
    /// Vertices appended so far.
    size_t vertexCount() const { return _vertices.size(); }

private:
    std::vector<engine::Vec3> _vertices;
    std::vector<engine::Vec3> _normals;
    std::vector<engine::Vec2> _uvs;
    std::vector<glm::vec4> _colors;
    std::vector<int> _quads;
};

} // namespace content
