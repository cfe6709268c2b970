#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vec.h"

namespace engine {

/// How the indices of a sub-mesh are grouped.
enum class MeshTopology { Triangles, Quads };

/// Engine mesh data: vertex positions, normals, texture channel 0 and index lists (sub-meshes), in
/// the owner's local space. Drawing is the renderer's business; it uploads a mesh again only when its
/// version has changed.
class Mesh {
public:
    /// Empties the mesh (vertices, attributes and sub-meshes).
    void clear();
    /// Replaces the vertex positions.
    void setVertices(const std::vector<Vec3>& vertices);
    /// Replaces the normals; must match the vertex count (throws std::invalid_argument otherwise).
    void setNormals(const std::vector<Vec3>& normals);
    /// Replaces texture channel `channel` (only 0 is kept); must match the vertex count.
    void setUVs(int channel, const std::vector<Vec2>& uvs);
    /// Replaces the colours per vertex (optional); must match the vertex count.
    void setColors(const std::vector<glm::vec4>& colors);
    /// Sets sub-mesh `submesh` (0 or the next free one); every index must name an existing vertex and a
    /// quad list must be a multiple of 4 (throws std::invalid_argument otherwise).
    void setIndices(std::vector<int> indices, MeshTopology topology, int submesh = 0);

    const std::vector<Vec3>& vertices() const { return _vertices; }
    const std::vector<Vec3>& normals() const { return _normals; }
    const std::vector<Vec2>& uv0() const { return _uv0; }
    const std::vector<glm::vec4>& colors() const { return _colors; }
    int subMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    const std::vector<int>& indices(int submesh = 0) const { return _subMeshes.at(size_t(submesh)).indices; }
    MeshTopology topology(int submesh = 0) const { return _subMeshes.at(size_t(submesh)).topology; }

    /// In-place refill for builders that rewrite a large mesh every few frames without copying or
    /// reallocating: the lists are handed out for writing as they are. The caller keeps normals and
    /// texture channel 0 as long as the vertex list (or empty), every index of a sub-mesh naming an
    /// existing vertex and a quad list a multiple of 4, then calls markChanged(). indexStorage creates
    /// sub-mesh `submesh` when it is the next free one and sets its topology.
    std::vector<Vec3>& vertexStorage() { return _vertices; }
    std::vector<Vec3>& normalStorage() { return _normals; }
    std::vector<Vec2>& uv0Storage() { return _uv0; }
    std::vector<int>& indexStorage(int submesh, MeshTopology topology);
    /// Bumps the version after an in-place refill.
    void markChanged() { ++_version; }

    /// Bumped by every change; lets the renderer skip uploads of unchanged meshes.
    uint64_t version() const { return _version; }

    /// Local bounds of the vertices (min, max); zero for an empty mesh.
    std::pair<Vec3, Vec3> bounds() const;

    std::string name;

private:
    struct SubMesh {
        std::vector<int> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    std::vector<Vec3> _vertices;
    std::vector<Vec3> _normals;
    std::vector<Vec2> _uv0;
    std::vector<glm::vec4> _colors;
    std::vector<SubMesh> _subMeshes;
    uint64_t _version = 0;
};

} // namespace engine
