/*
 * Holds vertex data and index lists, and checks sizes and ranges on the way in, so that the
 * copying setters refuse data that does not fit the current vertices. Vertices therefore go in
 * first, then attributes and indices. Each setter ends by raising the version, while the in-place
 * route leaves both the checks and the version to its caller.
 */
#include "engine/Mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void Mesh::clear() {
    _vertices.clear();
    _normals.clear();
    _uv0.clear();
    _colors.clear();
    _subMeshes.clear();
    // Counts on instead of restarting at 0, so a reader holding an older version still sees a
    // difference.
    ++_version;
}

void Mesh::setVertices(const std::vector<Vec3>& vertices) {
    _vertices = vertices;
    // Attributes of another size no longer fit; like index lists they must be set again.
    if (_normals.size() != _vertices.size())
        _normals.clear();
    if (_uv0.size() != _vertices.size())
        _uv0.clear();
    if (_colors.size() != _vertices.size())
        _colors.clear();
    ++_version;
}

void Mesh::setNormals(const std::vector<Vec3>& normals) {
    // An empty list is accepted at any vertex count and removes the normals.
    if (!normals.empty() && normals.size() != _vertices.size())
        throw std::invalid_argument("mesh normals: " + std::to_string(normals.size()) + " for " +
                                    std::to_string(_vertices.size()) + " vertices");
    _normals = normals;
    ++_version;
}

void Mesh::setUVs(int channel, const std::vector<Vec2>& uvs) {
    if (channel != 0)
        throw std::invalid_argument("mesh texture channel " + std::to_string(channel) +
                                    ": only channel 0 is kept");
    if (!uvs.empty() && uvs.size() != _vertices.size())
        throw std::invalid_argument("mesh texture coordinates: " + std::to_string(uvs.size()) + " for " +
                                    std::to_string(_vertices.size()) + " vertices");
    _uv0 = uvs;
    ++_version;
}

void Mesh::setColors(const std::vector<glm::vec4>& colors) {
    if (!colors.empty() && colors.size() != _vertices.size())
        throw std::invalid_argument("mesh colours: " + std::to_string(colors.size()) + " for " +
                                    std::to_string(_vertices.size()) + " vertices");
    _colors = colors;
    ++_version;
}

// All checks run before the first write, so a throw leaves the mesh and its version as they were.
// Six indices pass as two triangles, but fail as quads because 6 % 4 is 2.
void Mesh::setIndices(std::vector<int> indices, MeshTopology topology, int submesh) {
    // An index equal to the count is allowed and appends; a higher one would leave a gap.
    if (submesh < 0 || submesh > subMeshCount())
        throw std::invalid_argument("mesh sub-mesh " + std::to_string(submesh) + " out of range");
    const size_t group = topology == MeshTopology::Quads ? 4 : 3;
    if (indices.size() % group != 0)
        throw std::invalid_argument("mesh indices: " + std::to_string(indices.size()) +
                                    " is not a multiple of " + std::to_string(group));
    const int n = static_cast<int>(_vertices.size());
    for (int i : indices)
        if (i < 0 || i >= n)
            throw std::invalid_argument("mesh index " + std::to_string(i) + " out of range for " +
                                        std::to_string(n) + " vertices");
    if (submesh == subMeshCount())
        _subMeshes.emplace_back();
    _subMeshes[size_t(submesh)] = SubMesh{std::move(indices), topology};
    ++_version;
}

// Raises no version, as the caller has yet to fill the list. Adding a further sub-mesh can move
// the stored ones, so fetch each reference again after the list of sub-meshes has grown.
std::vector<int>& Mesh::indexStorage(int submesh, MeshTopology topology) {
    if (submesh < 0 || submesh > subMeshCount())
        throw std::invalid_argument("mesh sub-mesh " + std::to_string(submesh) + " out of range");
    if (submesh == subMeshCount())
        _subMeshes.emplace_back();
    _subMeshes[size_t(submesh)].topology = topology;
    return _subMeshes[size_t(submesh)].indices;
}

std::pair<Vec3, Vec3> Mesh::bounds() const {
    if (_vertices.empty())
        return {Vec3(0.f), Vec3(0.f)};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vec3 lo = _vertices.front(), hi = _vertices.front();
    for (const Vec3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo, hi};
}

} // namespace engine
