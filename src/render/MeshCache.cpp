/*
 * Keeps one set of GL buffers per engine mesh and refreshes it on demand. prepare() finds or
 * creates the entry and calls upload() when the version differs; upload() interleaves the
 * vertices, joins the indices of all sub-meshes into one buffer and records each one's range.
 * Entries hold their mesh weakly, so the cache keeps no mesh alive, and collect() has to be called
 * to free what dead meshes leave behind. Every call that touches buffers needs the GL context
 * current.
 */
#include "render/MeshCache.h"

#include "engine/Mesh.h"
#include "render/GlProgram.h"

namespace render {
namespace {
constexpr int kFloatsPerVertex = 12; // position 3, normal 3, uv 2, colour 4
}

MeshCache::~MeshCache() {
    for (auto& [_, gpu] : _meshes)
        release(gpu);
}

// The returned pointer stays valid while other meshes are added, since map entries do not move,
// but not once collect() or a reused address removes this entry.
const MeshCache::GpuMesh* MeshCache::prepare(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh || mesh->vertices().empty() || mesh->subMeshCount() == 0)
        return nullptr;
    auto it = _meshes.find(mesh.get());
    // The key is a raw address, which a new mesh can inherit from a destroyed one. The weak owner
    // tells them apart even when both carry the same version number.
    if (it != _meshes.end() && it->second.owner.lock() != mesh) {
        // Same address, different mesh: the old one is gone.
        release(it->second);
        _meshes.erase(it);
        it = _meshes.end();
    }
    if (it == _meshes.end()) {
        GpuMesh gpu;
        gpu.owner = mesh;
        it = _meshes.emplace(mesh.get(), std::move(gpu)).first;
    }
    GpuMesh& gpu = it->second;
    // A zero vao marks an entry that was never uploaded, whatever version the mesh starts at.
    if (gpu.vao == 0 || gpu.version != mesh->version())
        upload(gpu, *mesh);
    return gpu.ranges.empty() ? nullptr : &gpu;
}

// Rewrites the whole mesh, even for a small change. The vertex list must not be empty, as the
// bounds start from its first element; prepare() sees to that.
void MeshCache::upload(GpuMesh& gpu, const engine::Mesh& mesh) {
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv0();
    const auto& col = mesh.colors();
    const size_t n = pos.size();
    glm::vec3 lo(pos.front()), hi(pos.front());
    _scratch.resize(n * kFloatsPerVertex);
    float* out = _scratch.data();
    for (size_t i = 0; i < n; ++i, out += kFloatsPerVertex) {
        lo = glm::min(lo, pos[i]);
        hi = glm::max(hi, pos[i]);
        out[0] = pos[i].x;
        out[1] = pos[i].y;
        out[2] = pos[i].z;
        // Missing attributes get neutral values: a normal pointing up, uv 0 and white. A list that
        // is present must have an entry for every vertex.
        const engine::Vec3 nv = nrm.empty() ? engine::Vec3(0.f, 1.f, 0.f) : nrm[i];
        out[3] = nv.x;
        out[4] = nv.y;
        out[5] = nv.z;
        const engine::Vec2 t = uv.empty() ? engine::Vec2(0.f) : uv[i];
        out[6] = t.x;
        out[7] = t.y;
        const glm::vec4 c = col.empty() ? glm::vec4(1.f) : col[i];
        out[8] = c.r;
        out[9] = c.g;
        out[10] = c.b;
        out[11] = c.a;
    }
    _indices.clear();
    gpu.ranges.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& idx = mesh.indices(s);
        // Counted in indices, not bytes; a draw call multiplies it by the index size.
        const GLsizei first = GLsizei(_indices.size());
        if (mesh.topology(s) == engine::MeshTopology::Quads) {
            // a b c d -> (a b c) (a c d)
            for (size_t q = 0; q + 3 < idx.size(); q += 4) {
                const uint32_t a = uint32_t(idx[q]), b = uint32_t(idx[q + 1]), c = uint32_t(idx[q + 2]),
                               d = uint32_t(idx[q + 3]);
                // Indices 4 5 6 7 become 4 5 6 and 4 6 7, so both triangles keep the quad's
                // winding. One to three leftover indices are dropped.
                _indices.insert(_indices.end(), {a, b, c, a, c, d});
            }
        } else {
            for (int i : idx)
                _indices.push_back(uint32_t(i));
        }
        // Empty sub-meshes get a range too, so a range's position equals its sub-mesh number.
        gpu.ranges.emplace_back(first, GLsizei(_indices.size()) - first);
    }

    // The buffer names are made once and kept across later uploads, so other vertex arrays that
    // refer to them stay valid.
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        describeVertices();
    } else {
        glBindVertexArray(gpu.vao);
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only
        // the latter is bound again.
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    // Fresh storage each time: the driver need not wait for draws still using the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_scratch.size() * sizeof(float)), _scratch.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    gpu.version = mesh.version();
    gpu.boundsMin = lo;
    gpu.boundsMax = hi;
    ++_uploads;
    // With no index in any sub-mesh the ranges are cleared, which makes prepare() return null
    // without uploading again until the version changes.
    bool any = false;
    for (auto& r : gpu.ranges)
        any = any || r.second > 0;
    if (!any)
        gpu.ranges.clear();
}

void MeshCache::describeVertices() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(GlProgram::Position);
    glVertexAttribPointer(GlProgram::Position, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(GlProgram::Normal);
    glVertexAttribPointer(GlProgram::Normal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(GlProgram::TexCoord);
    glVertexAttribPointer(GlProgram::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(GlProgram::VertexColor);
    glVertexAttribPointer(GlProgram::VertexColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
}

void MeshCache::collect() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // Tests the weak owner only; the key may already dangle and is not dereferenced.
        if (it->second.owner.expired()) {
            release(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::release(GpuMesh& gpu) {
    if (gpu.vao)
        glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo)
        glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo)
        glDeleteBuffers(1, &gpu.ebo);
    gpu.vao = gpu.vbo = gpu.ebo = 0;
}

} // namespace render
