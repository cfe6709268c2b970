// CreamSkin: filling the mesh: rings and quads written into the holder's mesh in the node's space.

#include "cream/skin/CreamSkin.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/mat4x4.hpp>

#include "cream/skin/CreamSkinDetail.h"
#include "engine/Color.h"
#include "engine/DebugLines.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace cream {

using namespace skindetail;

// --- mesh -------------------------------------------------------------------------------------------

void CreamSkin::ConvertToSpacePoints(const engine::Node& space, std::vector<Vec3>& points) {
    const glm::mat4 w = space.worldToLocal();
    const glm::mat3 linear(w);
    const Vec3 offset(w[3]);
    for (Vec3& p : points)
        p = linear * p + offset;
}

void CreamSkin::ConvertToSpaceVectors(const engine::Node& space, std::vector<Vec3>& vectors) {
    const glm::mat3 linear(space.worldToLocal());
    for (Vec3& v : vectors)
        v = linear * v;
}

void CreamSkin::fillMesh(Mesh& mesh, const Affine& space, const std::vector<RopeRingPlacement>& rings,
                         const std::vector<RopeSegment>& segments) {
    // Another sub-mesh or vertex colours would outlive a plain refill: start from an empty mesh.
    if (mesh.subMeshCount() > 1 || !mesh.colors().empty())
        mesh.clear();

    size_t vertexCount = 0;
    for (const RopeRingPlacement& ring : rings)
        vertexCount += size_t(ring.pointCount);

    std::vector<Vec3>& vertices = mesh.vertexStorage();
    std::vector<Vec3>& normals = mesh.normalStorage();
    std::vector<Vec2>& coords = mesh.uv0Storage();
    vertices.resize(vertexCount);
    normals.resize(vertexCount);
    coords.resize(vertexCount);

    const bool circles = RenderMode == CreamSkinRenderMode::Default;
    size_t at = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        const RopeRingPlacement& ring = rings[r];
        if (circles) {
            // The frames are made for a batch of rings at a time, small enough to stay in the
            // nearest cache while its rings are written.
            const size_t batchIndex = r % kRingBatch;
            if (batchIndex == 0)
                circleFrames(rings.data() + r, std::min(kRingBatch, rings.size() - r), space);
            emitCircleRing(batchIndex, ring, space, vertices.data() + at, normals.data() + at,
                           coords.data() + at);
        } else {
            // The same for outline rings: a batch of ring turns, then each ring's points and normals
            // straight into the mesh, as BuildRingMesh makes them.
            const size_t batchIndex = r % kRingBatch;
            if (batchIndex == 0)
                outlineFrames(rings.data() + r, std::min(kRingBatch, rings.size() - r));
            emitOutlineRing(batchIndex, ring, space, vertices.data() + at, normals.data() + at,
                            coords.data() + at);
        }
        at += size_t(ring.pointCount);
    }

    // Quads depend only on the ring index and the ring size, so the part of the index list that an
    // earlier build of this mesh left behind is kept as it is.
    const int m = rings.empty() ? 0 : rings.front().pointCount;
    std::vector<int>& indices = mesh.indexStorage(0, engine::MeshTopology::Quads);
    int keep = 0;
    if (_indexedMesh.lock().get() == &mesh && _indexedVersion == mesh.version() && _indexedPointCount == m)
        keep = std::min(_indexedSegments, static_cast<int>(segments.size()));
    // Until this fill completes the list is not known to match anything.
    _indexedMesh.reset();
    size_t total = 0;
    for (const RopeSegment& s : segments)
        total += size_t(s.indexCount());
    indices.resize(total);
    int* out = indices.data() + size_t(keep) * size_t(4 * m);
    for (size_t si = size_t(keep); si < segments.size(); ++si) {
        const RopeSegment& s = segments[si];
        const int b = s.base, pm = s.pointCount;
        for (int i = 0; i < pm; ++i) {
            const int j = i + 1 < pm ? i + 1 : 0;
            *out++ = b + i;
            *out++ = b + j;
            *out++ = b + pm + j;
            *out++ = b + pm + i;
        }
    }
    mesh.markChanged();
    _indexedVersion = mesh.version();
    _indexedPointCount = m;
    _indexedSegments = static_cast<int>(segments.size());
}

std::shared_ptr<Mesh> CreamSkin::BuildMesh(const engine::Node& space,
                                           const std::vector<RopeRingPlacement>& rings,
                                           const std::vector<RopeSegment>& segments) {
    const glm::mat4 w = space.worldToLocal();
    const Affine affine{glm::mat3(w), Vec3(w[3]), w == glm::mat4(1.f)};

    engine::MeshFilter* holder = _mMeshFilter ? _mMeshFilter.get() : getComponent<engine::MeshFilter>();
    std::shared_ptr<Mesh> mesh = holder ? holder->mesh : nullptr;
    // Only a mesh this skin made is refilled. A mesh it did not make may be shared: clones of a
    // strand template share the template's mesh, and refilling it would draw every strand's tube
    // into one mesh. Such a mesh is left alone and the skin makes its own, as when there is none.
    if (mesh && mesh == _ownMesh.lock()) {
        try {
            fillMesh(*mesh, affine, rings, segments);
            _indexedMesh = mesh;
            return mesh;
        } catch (const std::bad_alloc&) {
            // Filling the held mesh failed; a new mesh is made below.
        }
    }
    mesh = std::make_shared<Mesh>();
    fillMesh(*mesh, affine, rings, segments);
    _indexedMesh = mesh;
    _ownMesh = mesh;
    return mesh;
}

} // namespace cream
