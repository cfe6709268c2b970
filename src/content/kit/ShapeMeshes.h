#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "content/kit/MeshShapes.h"
#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace content {

/// More mesh shapes for props, all with quad topology, normals and texture coordinates in the owner's
/// local space (y up): crisp-edged lathes, capsules, cylinders, tori, extruded outlines, tubes along a
/// path and rounded boxes, plus the outlines the extrusions are made from. The sandbox's basic shapes
/// are in MeshShapes.
class ShapeMeshes {
public:
    using Profile = std::vector<MeshShapes::ProfilePoint>;

    /// A surface of revolution whose every profile segment is its own band with its own normals, so the
    /// corners of the profile stay sharp (a coin's edge, a pot's rim).
    static std::shared_ptr<engine::Mesh> latheCrisp(const Profile& profile, int segments);
    /// A capsule along y, centred on the origin: a cylinder of `length` between two half spheres.
    static std::shared_ptr<engine::Mesh> capsule(float radius, float length, int segments = 20, int rings = 6,
                                                 glm::vec4 color = glm::vec4(1.f));
    /// A closed cylinder standing on y = 0, with sharp rims.
    static std::shared_ptr<engine::Mesh> cylinder(float radius, float height, int segments = 24,
                                                  glm::vec4 color = glm::vec4(1.f));
    /// A torus round the y axis: the ring of radius `ringRadius` through x-z, the tube `tubeRadius` thick,
    /// over `arcDegrees` of the ring from +x towards +z.
    static std::shared_ptr<engine::Mesh> torus(float ringRadius, float tubeRadius, int segments = 32,
                                               int sides = 12, glm::vec4 color = glm::vec4(1.f),
                                               float arcDegrees = 360.f);
    /// An outline in the x-y plane (counter-clockwise, star-shaped about its centroid) extruded along z
    /// from -depth / 2 to +depth / 2; the front faces -z, towards a camera looking along +z.
    static std::shared_ptr<engine::Mesh> prism(const std::vector<engine::Vec2>& outline, float depth,
                                               glm::vec4 color = glm::vec4(1.f));
    /// A round tube through the points of `path`, `radii` thick at each point (one radius for all when it
    /// has a single entry), with rounded caps at both ends when `caps` is set.
    static std::shared_ptr<engine::Mesh> tube(const std::vector<engine::Vec3>& path,
                                              const std::vector<float>& radii, int sides = 8,
                                              glm::vec4 color = glm::vec4(1.f), bool caps = true);
    /// A box centred on the origin whose edges and corners are rounded by `radius`.
    static std::shared_ptr<engine::Mesh> roundedBox(engine::Vec3 size, float radius, int steps = 6,
                                                    glm::vec4 color = glm::vec4(1.f));
    /// A grid swept round the y axis, `around` columns by `rows` rows over (u, v) in 0..1: `yAt` gives the
    /// height at (u, v), `radius` the radius at a height, `press` how far the surface is pressed in there
    /// (negative stands out) and `color` its vertex colour. Normals come from the pressed surface, so
    /// ridges and grooves catch the light. Columns span `arcDegrees` from +x towards +z.
    static std::shared_ptr<engine::Mesh>
    revolve(int around, int rows, const std::function<float(float u, float v)>& yAt,
            const std::function<float(float y)>& radius, const std::function<float(float u, float v)>& press,
            const std::function<glm::vec4(float u, float v)>& color, float arcDegrees = 360.f);
    /// A flat round disc in the x-y plane facing -z.
    static std::shared_ptr<engine::Mesh> disc(float radius, int segments = 32,
                                              glm::vec4 color = glm::vec4(1.f));

    /// The outline of a star of `points` points, outer and inner radius, the first point up.
    static std::vector<engine::Vec2> starOutline(int points, float outer, float inner);
    /// The outline of a heart about `size` across, its point down, centred on the origin.
    static std::vector<engine::Vec2> heartOutline(float size, int steps = 48);
    /// A circle of `steps` points.
    static std::vector<engine::Vec2> circleOutline(float radius, int steps = 32);
};

} // namespace content
