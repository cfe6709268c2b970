#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

namespace engine {
class Mesh;
}

namespace render {

/// GL buffers of engine meshes. A mesh is uploaded the first time it is drawn and again only when its
/// version has changed; quads are split into two triangles each. Buffers of meshes that no longer
/// exist are freed by collect().
class MeshCache {
public:
    /// One uploaded mesh: a vertex array, and the index range of every sub-mesh.
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ebo = 0;
        uint64_t version = 0;
        std::weak_ptr<const engine::Mesh> owner;
        std::vector<std::pair<GLsizei, GLsizei>> ranges; ///< (first index, index count) per sub-mesh
        glm::vec3 boundsMin{0.f};                        ///< local bounds of the vertices at the last upload
        glm::vec3 boundsMax{0.f};
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The GL side of the mesh, uploaded now if it is new or changed; null for a mesh with nothing to draw.
    const GpuMesh* prepare(const std::shared_ptr<const engine::Mesh>& mesh);
    /// Frees the buffers of meshes that have been destroyed.
    void collect();

    /// Describes the layout of an uploaded mesh's vertices (position, normal, texture coordinate,
    /// colour at the shared attribute slots) for the vertex buffer bound now, in the bound vertex array.
    static void describeVertices();

    /// Uploads done so far (each new or changed mesh counts once).
    uint64_t uploadCount() const { return _uploads; }
    /// Meshes that hold GL buffers now.
    size_t residentCount() const { return _meshes.size(); }

private:
    void upload(GpuMesh& gpu, const engine::Mesh& mesh);
    static void release(GpuMesh& gpu);

    std::unordered_map<const engine::Mesh*, GpuMesh> _meshes;
    uint64_t _uploads = 0;
    std::vector<float> _scratch;
    std::vector<uint32_t> _indices;
};

} // namespace render
