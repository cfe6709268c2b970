#pragma once

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace content {

/// Builders of the simple meshes the sandbox scene is made of, all with quad topology, normals and
/// texture coordinates, in the owner's local space (y up).
class MeshShapes {
public:
    /// One point of a lathe profile: distance from the y axis and height, with an optional colour.
    struct ProfilePoint {
        float radius;
        float y;
        glm::vec4 color{1.f};
    };

    /// A surface of revolution: the profile (bottom to top, or in any order that walks along the
    /// surface) turned about the y axis in `segments` steps. Normals face away from the side on the left
    /// of the walk direction, so a profile walked upwards on the outside of a body faces outwards.
    static std::shared_ptr<engine::Mesh> lathe(const std::vector<ProfilePoint>& profile, int segments);
    /// A box centred on the origin.
    static std::shared_ptr<engine::Mesh> box(engine::Vec3 size, glm::vec4 color = glm::vec4(1.f));
    /// A flat rectangle in the x-y plane facing -z (towards a camera looking along +z), centred on the
    /// origin, split into `rows` bands whose colours blend from `bottom` to `top`.
    static std::shared_ptr<engine::Mesh> gradientQuad(engine::Vec2 size, glm::vec4 bottom, glm::vec4 top,
                                                      int rows = 8);
    /// A sphere of the given radius.
    static std::shared_ptr<engine::Mesh> sphere(float radius, int segments = 24, int rings = 12,
                                                glm::vec4 color = glm::vec4(1.f));
    /// A box centred on the origin whose edges and corners are rounded with `radius` (at most half the
    /// smallest side), `steps` quads across each face.
    static std::shared_ptr<engine::Mesh> roundedBox(engine::Vec3 size, float radius, int steps = 8,
                                                    glm::vec4 color = glm::vec4(1.f));
    /// A round pipe of `radius` along the points of `path` (at least two), with `sides` points round it and
    /// closed ends; its frame is carried along the path without twisting.
    static std::shared_ptr<engine::Mesh> tube(const std::vector<engine::Vec3>& path, float radius,
                                              int sides = 16);
    /// A closed surface through rings of points (bottom first, each ring a loop of the same number of
    /// points running counter-clockwise seen from above, +y), with both ends closed to the rings' centres;
    /// smooth normals. For nozzles and knobs whose cross-section changes on the way up.
    static std::shared_ptr<engine::Mesh> loft(const std::vector<std::vector<engine::Vec3>>& rings,
                                              glm::vec4 color = glm::vec4(1.f));
};

} // namespace content
