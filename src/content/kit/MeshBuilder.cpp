/*
 * Collects transformed vertices and quad indices in parallel lists, one add() per piece, and
 * build() moves them into a mesh as submesh 0.
 */
#include "content/kit/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace content {

// Matrices act from right to left: with scale 2 and position (1, 0, 0), the point (1, 0, 0) is
// doubled first and lands at x = 3.
glm::mat4 MeshBuilder::place(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale) {
    return glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.f), scale);
}

MeshBuilder& MeshBuilder::add(const engine::Mesh& mesh, const glm::mat4& transform, glm::vec4 tint) {
    // Read before appending, since the piece's indices count from its own first vertex.
    const int base = int(_vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv0();
    const auto& c = mesh.colors();
    for (size_t i = 0; i < v.size(); ++i) {
        _vertices.push_back(engine::Vec3(transform * glm::vec4(v[i], 1.f)));
        const engine::Vec3 normal = i < n.size() ? normalMatrix * n[i] : engine::Vec3(0.f, 1.f, 0.f);
        const float len = glm::length(normal);
        // Scaling changes the length, so normals are made unit again; a near-zero one becomes
        // straight up.
        _normals.push_back(len > 1e-8f ? normal / len : engine::Vec3(0.f, 1.f, 0.f));
        _uvs.push_back(i < uv.size() ? uv[i] : engine::Vec2(0.f));
        _colors.push_back((i < c.size() ? c[i] : glm::vec4(1.f)) * tint);
    }
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& idx = mesh.indices(s);
        if (mesh.topology(s) == engine::MeshTopology::Quads) {
            for (int i : idx)
                _quads.push_back(base + i);
        } else {
            // Just whole triples are taken: 7 indices give two triangles.
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                _quads.insert(_quads.end(),
                              {base + idx[i], base + idx[i + 1], base + idx[i + 2], base + idx[i + 2]});
        }
    }
    return *this;
}

std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertexStorage() = std::move(_vertices);
    mesh->setColors(_colors);
    mesh->normalStorage() = std::move(_normals);
    mesh->uv0Storage() = std::move(_uvs);
    mesh->indexStorage(0, engine::MeshTopology::Quads) = std::move(_quads);
    // Called after the storage has been written directly.
    mesh->markChanged();
    mesh->name = std::move(name);
    *this = MeshBuilder();
    return mesh;
}

} // namespace content
