// The cream skin's frame hooks and its build steps in order; the work of each step is in the
// CreamSkin*.cpp files beside this one.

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

CreamSkin::CreamSkin(const CreamSkin& other)
    : Behaviour(other), RenderMode(other.RenderMode), OutlineMesh(other.OutlineMesh),
      outLineMeshRadiusMultiplier(other.outLineMeshRadiusMultiplier), debugMode(other.debugMode),
      freeze(other.freeze), capTail(other.capTail), capHead(other.capHead), sides(other.sides),
      updateFrequency(other.updateFrequency), longitudinalResolution(other.longitudinalResolution),
      radius(other.radius), particles(other.particles) {}

// --- driver ---------------------------------------------------------------------------------------

void CreamSkin::start() {
    _currentFrame = updateFrequency;
}

void CreamSkin::update() {
    if (freeze)
        return;
    --_currentFrame;
    if (_currentFrame > 0)
        return;
    try {
        UpdateMesh();
    } catch (const std::exception& e) {
        // The countdown is not reset: the rebuild is tried again next frame, the old mesh stays.
        engine::Log::error(std::string("cream skin rebuild failed: ") + e.what());
        return;
    }
    _currentFrame = updateFrequency;
}

void CreamSkin::UpdateMesh() {
    if (!_mMeshFilter)
        _mMeshFilter = getComponent<engine::MeshFilter>();
    if (!_mMeshFilter) {
        engine::Log::warning("There is no mesh filter on this GameObject.");
        return;
    }
    auto mesh = Generate();
    _mMeshFilter->mesh = std::move(mesh);
}

std::shared_ptr<Mesh> CreamSkin::Generate() {
    const std::vector<Vec3>& skeleton = CleanStrand(particles);
    if (skeleton.size() < 2)
        return nullptr;
    sides = std::max(3, sides);
    RopeDescription& description = BuildRopeDescription(skeleton);
    const std::vector<RopeRingPlacement>& rings = BuildAllRings(description);
    const std::vector<RopeSegment>& segments = GetRopeSegments(rings);
    return BuildMesh(node(), rings, segments);
}

const RopeRing* CreamSkin::BuildRing(const RopeRingDescription& ringDesc, const Vec3& pos,
                                     const Vec3& forward, const Vec3& sideVector, float distance,
                                     bool isHeadCap, bool isTailCap) {
    switch (RenderMode) {
    case CreamSkinRenderMode::Default:
        return &BuildRingDefault(ringDesc, pos, forward, sideVector, distance, isHeadCap, isTailCap);
    case CreamSkinRenderMode::Mesh:
        if (!OutlineMesh)
            throw std::runtime_error("No Outline Mesh was specified for this cream skin.");
        return BuildRingMesh(ringDesc, pos, sideVector, forward, distance, isHeadCap, isTailCap,
                             OutlineMesh.get());
    }
    throw unknownRenderMode(RenderMode);
}

const RopeRing* CreamSkin::BuildRing(const RopeRingPlacement& p) {
    return BuildRing(*p.ringDesc, p.pos, p.forward, p.sideVector, p.distance, p.isHeadCap, p.isTailCap);
}

int CreamSkin::ringPointCount() {
    switch (RenderMode) {
    case CreamSkinRenderMode::Default:
        prepareCircle();
        return static_cast<int>(_circleCos.size());
    case CreamSkinRenderMode::Mesh:
        if (!OutlineMesh)
            throw std::runtime_error("No Outline Mesh was specified for this cream skin.");
        if (!prepareOutline(OutlineMesh.get()))
            throw std::runtime_error("cream skin outline ring could not be built: the outline mesh has no "
                                     "vertices");
        return static_cast<int>(outlineMeshVertices->size()) + 1;
    }
    throw unknownRenderMode(RenderMode);
}

const std::vector<RopeRingPlacement>& CreamSkin::BuildAllRings(const RopeDescription& ropeDescription) {
    // Every ring of one build has the same size; finding it also raises the errors of the ring
    // builders before any mesh is touched.
    int pointCount = 0;
    try {
        pointCount = ringPointCount();
    } catch (...) {
        _ropeRings.clear();
        throw;
    }
    const std::vector<RopeRingDescription*>& list = ropeDescription.RingDescriptions;
    const size_t count = list.size();
    _ropeRings.resize(count); // every entry is written below
    RopeRingPlacement* out = _ropeRings.data();
    // The ordinary rings sit on their description's middle centre; the first and last rings (apart,
    // so that the loop over the others needs no tests) on the out centre.
    for (size_t i = 1; i + 1 < count; ++i) {
        const RopeRingDescription& d = *list[i];
        RopeRingPlacement& ring = out[i];
        ring.ringDesc = &d;
        ring.pos = d.middlePosition;
        ring.forward = d.middleForward;
        ring.sideVector = d.sideVector;
        ring.distance = d.middleDistanceFromRoot;
        ring.isHeadCap = false;
        ring.isTailCap = false;
        ring.pointCount = pointCount;
    }
    for (size_t i : {size_t(0), count - 1}) {
        if (i >= count)
            continue;
        const RopeRingDescription& d = *list[i];
        RopeRingPlacement& ring = out[i];
        ring.ringDesc = &d;
        ring.pointCount = pointCount;
        ring.forward = d.outForward;
        ring.sideVector = d.outSideVector;
        ring.distance = d.outDistanceFromRoot;
        ring.isHeadCap = false;
        ring.isTailCap = false;
        if (i == 0) {
            ring.pos = d.outPosition;
            ring.isHeadCap = capHead;
        } else {
            // The tip ring sits on the newest particle, which the thinning may have dropped.
            ring.pos = particles.empty() ? d.outPosition : particles.back();
            ring.isTailCap = capTail;
        }
    }
    return _ropeRings;
}

const std::vector<RopeSegment>& CreamSkin::GetRopeSegments(const std::vector<RopeRingPlacement>& rings) {
    // One segment between each ring and the next, written through a pointer (every entry is set).
    _segments.resize(rings.empty() ? 0 : rings.size() - 1);
    RopeSegment* out = _segments.data();
    int base = 0;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const int m = rings[r].pointCount;
        out[r] = RopeSegment{static_cast<int>(r), base, m};
        base += m;
    }
    return _segments;
}

} // namespace cream
