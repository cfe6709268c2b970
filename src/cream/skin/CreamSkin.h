#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "cream/skin/CreamSkinRenderMode.h"
#include "cream/skin/RopeDescription.h"
#include "cream/skin/RopeLanes.h"
#include "cream/skin/RopeRing.h"
#include "cream/skin/RopeRingPlacement.h"
#include "cream/skin/RopeSegment.h"
#include "engine/Behaviour.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/Ref.h"
#include "engine/Vec.h"

namespace engine {
class Node;
}

namespace cream {

/// Draws one strand of cream as a soft tube around its particles. Every `updateFrequency` frames it
/// rebuilds the tube: the particle positions are thinned into a skeleton, the skeleton gets side
/// vectors carried along without twisting, each skeleton point becomes a ring (a circle of `sides`
/// points or a copy of the outline of `OutlineMesh`), consecutive rings are joined by quads, and the
/// result goes, in this node's own space, into the mesh of the node's MeshFilter.
///
/// The working storage (skeleton, side vectors, ring descriptions, ring placements, segments and the
/// mesh lists) is kept between rebuilds, so a strand that stops growing rebuilds without allocating.
class CreamSkin final : public engine::Behaviour {
public:
    CreamSkin() = default;
    /// Copies the settings and the current particle list; working storage, the profile cache and the
    /// mesh holder lookup start afresh in the copy.
    CreamSkin(const CreamSkin& other);

    // --- settings (scene values; the dispenser sets `radius`) -----------------------------------
    CreamSkinRenderMode RenderMode = CreamSkinRenderMode::Default; ///< circles or profile outlines
    std::shared_ptr<engine::Mesh> OutlineMesh;                     ///< profile for Mesh mode (vertices only)
    float outLineMeshRadiusMultiplier = 1.f;                       ///< extra scale of the profile
    bool debugMode = false;               ///< draw the rope description as debug lines
    bool freeze = false;                  ///< stop rebuilding; the last mesh stays
    bool capTail = true;                  ///< close the tip with a cap ring
    bool capHead = true;                  ///< close the root with a cap ring
    int sides = 3;                        ///< circle subdivision, raised to 3 before every build; at most 360
    int updateFrequency = 10;             ///< frames between rebuilds
    float longitudinalResolution = 0.05f; ///< minimum spacing of skeleton points, world units
    float radius = 1.f;                   ///< tube radius, world units

    /// Input: world positions of the strand's particles, oldest (root) first; written every frame by
    /// the strand renderer.
    std::vector<glm::vec3> particles;

    // --- profile cache of Mesh mode -------------------------------------------------------------
    /// The profile's vertices in outline order; none until the first outline ring, then kept.
    std::optional<std::vector<engine::Vec3>> outlineMeshVertices;
    /// Average of the profile's vertices; minus infinity until the first outline ring.
    engine::Vec3 outlineHullCenter{-std::numeric_limits<float>::infinity()};
    /// Points of the outline ring being built, without its closing point.
    std::vector<engine::Vec3> vertexPositions;

    // --- frame hooks ----------------------------------------------------------------------------
    /// Starts the countdown to the first rebuild.
    void start() override;
    /// Counts frames down and rebuilds when the count runs out. A failed rebuild is logged and tried
    /// again in the next frame; the previous mesh stays meanwhile.
    void update() override;

    // --- rebuild --------------------------------------------------------------------------------
    /// Looks up the mesh holder and installs a freshly generated mesh (or none) in it.
    void UpdateMesh();
    /// One full rebuild from `particles`; none when the skeleton has fewer than two points. Errors
    /// (bad render mode, missing or empty profile, more than 360 sides) leave the held mesh untouched.
    std::shared_ptr<engine::Mesh> Generate();

    /// Thins positions (root first) so that consecutive skeleton points are at least
    /// `longitudinalResolution` apart, measured from the last point kept. Returns the skin's skeleton
    /// list, refilled.
    const std::vector<engine::Vec3>& CleanStrand(const std::vector<engine::Vec3>& transforms);
    /// One side vector per skeleton point, seeded from this node's local (1, 1, 1) direction and
    /// carried along by the turn of the skeleton. Throws on fewer than two points.
    const std::vector<engine::Vec3>& CalculateSideVectors(const std::vector<engine::Vec3>& skeleton);
    /// The rope description of a skeleton (cap copies included as the cap settings ask). The
    /// description and its ring descriptions are the skin's own and are reused by the next call.
    RopeDescription& BuildRopeDescription(const std::vector<engine::Vec3>& skeleton);

    /// Places one ring per ring description (head, ordinary, tail) and checks that every ring can
    /// be built. Returns the skin's placement list, refilled.
    const std::vector<RopeRingPlacement>& BuildAllRings(const RopeDescription& ropeDescription);
    /// Builds one ring in world space by the render mode. The result is the skin's scratch ring,
    /// valid until the next ring is built; none when the profile has no vertices.
    const RopeRing* BuildRing(const RopeRingDescription& ringDesc, const engine::Vec3& pos,
                              const engine::Vec3& forward, const engine::Vec3& sideVector, float distance,
                              bool isHeadCap, bool isTailCap);
    /// Builds the ring of a placement.
    const RopeRing* BuildRing(const RopeRingPlacement& placement);
    /// A circle ring of floor(360 / step) + 1 points, step = 360 / `sides` in whole degrees, running
    /// in the positive sense about `forward`; cap rings have radius 0.001 and the cap normal.
    const RopeRing& BuildRingDefault(const RopeRingDescription& ringDesc, const engine::Vec3& pos,
                                     const engine::Vec3& forward, const engine::Vec3& sideVector,
                                     float distance, bool isHeadCap, bool isTailCap);
    /// A copy of the profile outline laid across `forward`, its first vertex along `sideVector`,
    /// scaled by the radius (0.001 for caps) and the multiplier; none when the profile is empty.
    const RopeRing* BuildRingMesh(const RopeRingDescription& ringDesc, const engine::Vec3& pos,
                                  const engine::Vec3& sideVector, const engine::Vec3& forward, float distance,
                                  bool isHeadCap, bool isTailCap, const engine::Mesh* mesh);
    /// The quads between consecutive rings. Returns the skin's segment list, refilled.
    const std::vector<RopeSegment>& GetRopeSegments(const std::vector<RopeRingPlacement>& rings);
    /// Fills the holder's mesh with the rings and quads in the local space of `space`, and returns
    /// it. A new mesh is made instead when the holder has none, holds a mesh this skin did not make
    /// (which may be shared with other strands), or filling fails.
    std::shared_ptr<engine::Mesh> BuildMesh(const engine::Node& space,
                                            const std::vector<RopeRingPlacement>& rings,
                                            const std::vector<RopeSegment>& segments);

    /// World points into the local space of `space` (position, rotation and scale undone), in place.
    static void ConvertToSpacePoints(const engine::Node& space, std::vector<engine::Vec3>& points);
    /// World directions into the local space of `space` (rotation and scale undone, lengths as the
    /// transform leaves them), in place.
    static void ConvertToSpaceVectors(const engine::Node& space, std::vector<engine::Vec3>& vectors);

    // --- profile outline ------------------------------------------------------------------------
    /// Orders profile vertices around their centre in the positive sense about their plane normal,
    /// starting from the first vertex; a profile without a usable plane normal keeps its order.
    static void SortVertices(std::vector<engine::Vec3>& vertices);
    /// Average of the vertices; throws for an empty list.
    static engine::Vec3 GetHullCenter(const std::vector<engine::Vec3>& vertices);
    /// Unit normal of the profile's plane from the first vertex and the first usable other one, or zero.
    static engine::Vec3 CalculateHullForwardVector(const std::vector<engine::Vec3>& vertices,
                                                   const engine::Vec3& hullCenter);
    /// Turn from a to b about `axis` as seen from `center`, in degrees from 0 to 360.
    static float AngleBetweenPoints(const engine::Vec3& a, const engine::Vec3& center, const engine::Vec3& b,
                                    const engine::Vec3& axis);
    /// True only when a and c lie in exactly opposite directions from b.
    static bool PointsAreCollinear(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c);
    static bool VectorsPointInOppositeDirections(const engine::Vec3& va, const engine::Vec3& vb);
    /// Neighbours of point `index` of the outline ring being built, wrapping around.
    engine::Vec3 GetPrevVertexInRing(int index) const;
    engine::Vec3 GetNextVertexInRing(int index) const;

private:
    /// A world-to-local transform split into its linear part and its translation.
    struct Affine {
        glm::mat3 linear{1.f};
        engine::Vec3 offset{0.f};
        bool identity = true; ///< no change at all (a node at the origin, unrotated and unscaled)

        engine::Vec3 vector(const engine::Vec3& v) const { return identity ? v : linear * v; }
        engine::Vec3 point(const engine::Vec3& p) const { return identity ? p : linear * p + offset; }
    };

    RopeRingDescription& newDescription();
    void prepareCircle();
    const RopeRing* prepareOutline(const engine::Mesh* mesh);
    int ringPointCount();
    void circleFrames(const RopeRingPlacement* rings, size_t count, const Affine& space);
    void emitCircleRing(size_t index, const RopeRingPlacement& ring, const Affine& space,
                        engine::Vec3* points, engine::Vec3* normals, engine::Vec2* coords) const;
    static glm::mat3 outlineTurn(const engine::Vec3& profileNormal, const engine::Vec3& profileFirst,
                                 const engine::Vec3& forward, const engine::Vec3& sideVector);
    void outlineFrames(const RopeRingPlacement* rings, size_t count);
    void emitOutlineRing(size_t index, const RopeRingPlacement& ring, const Affine& space,
                         engine::Vec3* points, engine::Vec3* normals, engine::Vec2* coords);
    void fillMesh(engine::Mesh& mesh, const Affine& space, const std::vector<RopeRingPlacement>& rings,
                  const std::vector<RopeSegment>& segments);

    engine::Ref<engine::MeshFilter> _mMeshFilter;
    int _currentFrame = 0;

    std::vector<engine::Vec3> _cleanedRope;
    std::vector<engine::Vec3> _sideVectors;
    RopeDescription _ropeDescription;
    // The ring descriptions of the current build, stored side by side; sized before a build starts so
    // that the links between them stay valid for the whole build.
    std::vector<RopeRingDescription> _descriptionPool;
    size_t _descriptionsUsed = 0;
    // Per-point working lists of the rope build, one float list per coordinate, so that the steps
    // that do not depend on their neighbours' results run four points at a time.
    ropelanes::Lanes3 _bones;           ///< skeleton points
    ropelanes::Lanes3 _segmentDirs;     ///< unit(p[i + 1] - p[i])
    ropelanes::Lanes1 _segmentLengthSq; ///< |p[i + 1] - p[i]|^2
    ropelanes::Lanes1 _turnCos;         ///< dot of the two segment directions at point i
    ropelanes::Lanes1 _turnScale;       ///< 1 / (1 + that dot)
    ropelanes::Lanes3 _turnAxis;        ///< cross of the two segment directions at point i
    ropelanes::Lanes1 _turnHalf;        ///< non-zero where the turn needs the half-turn rule
    ropelanes::Lanes3 _sides;           ///< side vectors (as _sideVectors)
    ropelanes::Lanes3 _bisectors;       ///< middle side vectors
    ropelanes::Lanes3 _inCentres;       ///< in centres (in/out order settled in the distance walk)
    ropelanes::Lanes3 _middleCentres;
    ropelanes::Lanes3 _outCentres;
    ropelanes::Lanes1 _inDistances; ///< first the step to the centre, then the running total
    ropelanes::Lanes1 _middleDistances;
    ropelanes::Lanes1 _outDistances;
    ropelanes::Lanes3 _links;      ///< unit(in[i] - out[i - 1]) after the in/out order
    ropelanes::Lanes3 _middleDirs; ///< unit(out[i] - in[i]) after the in/out order, then the middle forwards
    ropelanes::Lanes3 _inForwards; ///< in forwards of the interior descriptions
    std::vector<RopeRingPlacement> _ropeRings;
    std::vector<RopeSegment> _segments;
    RopeRing _ring; ///< scratch ring of BuildRing

    // Derived from the cached profile when it is prepared.
    engine::Vec3 _outlineNormal{0.f};
    engine::Vec3 _outlineFirst{0.f};
    std::vector<engine::Vec3> _outlineDirections;
    std::vector<float> _outlineLengths;
    // The same per vertex in lanes (zero past the last vertex), each vertex's v, and the turn of each
    // ring of the batch being filled (nine matrix entries per ring, entry by entry) with its scale.
    ropelanes::Lanes3 _outlineDirLanes;
    ropelanes::Lanes1 _outlineLengthLanes;
    std::vector<float> _outlineV;
    std::vector<float> _outlineTurns;
    ropelanes::Lanes1 _outlineScales;
    // Points of the outline ring being written, one list per coordinate, with the last point before
    // the first and the first after the last, so that each point's neighbours are one load away.
    ropelanes::Lanes3 _outlineRing;
    ropelanes::Lanes3 _outlineNormals; ///< normals of the outline ring being written

    // Circle table for the current `sides`: cosine and sine of each point's angle and its v.
    int _circleSides = 0;
    std::vector<float> _circleCos;
    std::vector<float> _circleSin;
    std::vector<float> _circleV;
    // The cosines and sines lined up with the three 16-byte parts of each whole group of four points.
    std::vector<float> _circleCosParts;
    std::vector<float> _circleSinParts;
    // Per-ring frames of the circle rings being filled: the inputs (side vector, forward, centre and
    // radius) and, in the target space, the six terms of each ring (the centre moved by the axial
    // term, the cosine and sine terms of the offset, and the three terms of the normals), each as one
    // padded vector (x, y, z, 0) per ring, term by term for a batch of rings.
    enum FrameTerm : size_t {
        kFrameCentre,
        kFrameA,
        kFrameB,
        kFrameNormalA,
        kFrameNormalB,
        kFrameNormalC,
        kFrameTerms
    };
    ropelanes::Lanes3 _ringSides, _ringForwards, _ringCentres;
    ropelanes::Lanes1 _ringRadii;
    std::vector<float> _ringFrames;

    std::weak_ptr<engine::Mesh> _ownMesh; ///< the mesh this skin made and refills

    // What the index list of the last filled mesh holds, so that an unchanged prefix is kept.
    std::weak_ptr<engine::Mesh> _indexedMesh;
    uint64_t _indexedVersion = 0;
    int _indexedPointCount = 0;
    int _indexedSegments = 0;
};

} // namespace cream
