/*
 * Generates props by appending vertices to local lists, joining them into quads by index and
 * handing the lists to a new mesh. Swept surfaces lay their vertices out in rows and share one
 * grid routine, while fans and walls add their quads directly. The closed round surfaces repeat
 * their first column at the end, so the texture coordinate can reach 1 instead of jumping back to
 * 0. The capsule and cylinder only describe a profile and leave the sweep to a lathe. The outline
 * functions return bare points that the extrusion can take.
 */
#include "content/kit/ShapeMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace content {

using engine::Mesh;
using engine::MeshTopology;
using engine::Vec2;
using engine::Vec3;

namespace {

/// The lists of a mesh under construction.
struct Lists {
    // These four lists run in parallel: entry k of each belongs to vertex k. `q` holds four vertex
    // indices per quad.
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<glm::vec4> c;
    std::vector<int> q;

    // Returns the new vertex's index for use in quads. The normal may have any length; one too
    // short to normalise becomes straight up instead of NaN.
    int add(Vec3 p, Vec3 normal, Vec2 t, glm::vec4 color) {
        v.push_back(p);
        n.push_back(glm::length(normal) > 1e-8f ? glm::normalize(normal) : Vec3(0.f, 1.f, 0.f));
        uv.push_back(t);
        c.push_back(color);
        return int(v.size()) - 1;
    }
    void quad(int a, int b, int cc, int d) { q.insert(q.end(), {a, b, cc, d}); }
    std::shared_ptr<Mesh> mesh() const {
        auto m = std::make_shared<Mesh>();
        m->setVertices(v);
        m->setNormals(n);
        m->setUVs(0, uv);
        m->setColors(c);
        m->setIndices(q, MeshTopology::Quads);
        return m;
    }
    /// A grid of (rows + 1) x (cols + 1) vertices added row by row, joined by quads.
    void grid(int firstVertex, int rows, int cols) {
        // Each row holds one vertex more than it has quads. With firstVertex 0 and 3 columns the
        // stride is 4, so the first quad is 0, 4, 5, 1.
        const int stride = cols + 1;
        for (int i = 0; i < rows; ++i)
            for (int s = 0; s < cols; ++s) {
                const int a = firstVertex + i * stride + s;
                quad(a, a + stride, a + stride + 1, a + 1);
            }
    }
};

/// A unit vector at right angles to `d`.
Vec3 anyPerpendicular(Vec3 d) {
    // A cross product with a nearly parallel vector is close to zero and can't be normalised
    // reliably, so a steep `d` is crossed with x instead of y. `d` must have unit length.
    const Vec3 helper = std::abs(d.y) < 0.9f ? Vec3(0.f, 1.f, 0.f) : Vec3(1.f, 0.f, 0.f);
    return glm::normalize(glm::cross(d, helper));
}

} // namespace

std::shared_ptr<Mesh> ShapeMeshes::latheCrisp(const Profile& profile, int segments) {
    Lists l;
    segments = std::max(segments, 3);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[i + 1];
        Vec2 t(b.radius - a.radius, b.y - a.y);
        // Two coincident profile points have no direction to normalise, so their band is left out.
        if (glm::length(t) < 1e-7f)
            continue;
        t = glm::normalize(t);
        // The tangent turned a quarter clockwise: a wall going up, (0, 1), gets the normal (1, 0),
        // away from the axis. The profile must therefore climb along its outer side, or the
        // normals point inwards.
        const Vec2 pn(t.y, -t.x);
        const int first = int(l.v.size());
        // Both ends are added afresh for each band, so a corner shared by two bands exists twice,
        // once with each band's normal. Sharing those vertices would smooth the corner.
        for (const auto* p : {&a, &b}) {
            for (int s = 0; s <= segments; ++s) {
                const float ang = glm::two_pi<float>() * float(s) / float(segments);
                const float c = std::cos(ang), sn = std::sin(ang);
                l.add({p->radius * c, p->y, p->radius * sn}, {pn.x * c, pn.y, pn.x * sn},
                      {float(s) / float(segments), p == &a ? 0.f : 1.f}, p->color);
            }
        }
        l.grid(first, 1, segments);
    }
    return l.mesh();
}

// Joins two quarter circles into one profile, and the gap between them becomes the straight wall.
// Radius 1 and length 2 give heights from -2 to -1 and then 1 to 2, so the total height is length
// plus twice the radius. `rings` must be at least 1, since it divides the angle.
std::shared_ptr<Mesh> ShapeMeshes::capsule(float radius, float length, int segments, int rings,
                                           glm::vec4 color) {
    std::vector<MeshShapes::ProfilePoint> profile;
    const float h = length * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 to 0 degrees, from the bottom pole up to the wall. The minimum radius of
        // 0.001 keeps the pole ring from collapsing to a single point.
        const float a = glm::half_pi<float>() * (float(i) / float(rings) - 1.f);
        profile.push_back({std::max(radius * std::cos(a), 0.001f), -h + radius * std::sin(a), color});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = glm::half_pi<float>() * float(i) / float(rings);
        profile.push_back({std::max(radius * std::cos(a), 0.001f), h + radius * std::sin(a), color});
    }
    return MeshShapes::lathe(profile, segments);
}

// The four profile points make three bands: bottom face, wall and top face. Their order gives
// normals facing down, out and up.
std::shared_ptr<Mesh> ShapeMeshes::cylinder(float radius, float height, int segments, glm::vec4 color) {
    return latheCrisp(
        {{0.001f, 0.f, color}, {radius, 0.f, color}, {radius, height, color}, {0.001f, height, color}},
        segments);
}

std::shared_ptr<Mesh> ShapeMeshes::torus(float ringRadius, float tubeRadius, int segments, int sides,
                                         glm::vec4 color, float arcDegrees) {
    Lists l;
    const float arc = glm::radians(arcDegrees);
    for (int i = 0; i <= segments; ++i) {
        const float u = arc * float(i) / float(segments);
        const Vec3 out(std::cos(u), 0.f, std::sin(u));
        for (int s = 0; s <= sides; ++s) {
            const float w = glm::two_pi<float>() * float(s) / float(sides);
            // The tube's circle lies in the plane of `out` and y. With ring radius 2 and tube
            // radius 0.5, w = 0 lands 2.5 from the axis and half a turn later 1.5. An arc below
            // 360 degrees leaves both tube ends open.
            const Vec3 normal = out * std::cos(w) + Vec3(0.f, std::sin(w), 0.f);
            l.add(out * ringRadius + normal * tubeRadius, normal,
                  {float(i) / float(segments), float(s) / float(sides)}, color);
        }
    }
    l.grid(0, segments, sides);
    return l.mesh();
}

std::shared_ptr<Mesh> ShapeMeshes::prism(const std::vector<Vec2>& outline, float depth, glm::vec4 color) {
    Lists l;
    const size_t n = outline.size();
    if (n < 3)
        return l.mesh();
    // The mean of the outline's points, which serves as the hub of both fans. Each edge must be
    // visible from it, or the fan's triangles overlap.
    Vec2 centre(0.f);
    for (const Vec2& p : outline)
        centre += p;
    centre /= float(n);
    const float h = depth * 0.5f;
    // The two faces, each a fan of quads about the centroid.
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? -h : h;
        const Vec3 normal(0.f, 0.f, side == 0 ? -1.f : 1.f);
        const int c = l.add({centre, z}, normal, {0.5f, 0.5f}, color);
        const int first = int(l.v.size());
        for (const Vec2& p : outline)
            l.add({p, z}, normal, p * 0.5f + 0.5f, color);
        for (size_t i = 0; i < n; ++i) {
            const int a = first + int(i), b = first + int((i + 1) % n);
            // Repeating the last index turns the quad into a triangle, which keeps the whole mesh
            // in quad topology.
            l.quad(c, a, b, b);
        }
    }
    // The walls, one flat band per edge.
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        const Vec2 e = b - a;
        // The edge turned clockwise, which points outwards on a counter-clockwise outline: the
        // edge (0, 2) on the right side gives (2, 0). A clockwise outline would light its walls
        // from inside. The length doesn't matter, as `add` normalises.
        const Vec3 normal(e.y, -e.x, 0.f);
        const int v0 = l.add({a, -h}, normal, {0.f, 0.f}, color);
        const int v1 = l.add({b, -h}, normal, {1.f, 0.f}, color);
        const int v2 = l.add({b, h}, normal, {1.f, 1.f}, color);
        const int v3 = l.add({a, h}, normal, {0.f, 1.f}, color);
        l.quad(v0, v1, v2, v3);
    }
    return l.mesh();
}

std::shared_ptr<Mesh> ShapeMeshes::tube(const std::vector<Vec3>& path, const std::vector<float>& radii,
                                        int sides, glm::vec4 color, bool caps) {
    Lists l;
    const size_t n = path.size();
    if (n < 2 || radii.empty())
        return l.mesh();
    sides = std::max(sides, 3);
    const auto radiusAt = [&](size_t i) {
        // A list shorter than the path repeats its last radius for the remaining points.
        return radii.size() == 1 ? radii[0] : radii[std::min(i, radii.size() - 1)];
    };
    // Frames carried along the path without twisting.
    std::vector<Vec3> tangents(n), sideA(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between their two neighbours, which halves the bend at a
        // corner. The clamped indices make the first and last points use their single adjoining
        // segment.
        const Vec3 d = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
        tangents[i] = glm::length(d) > 1e-8f ? glm::normalize(d) : Vec3(0.f, 1.f, 0.f);
    }
    sideA[0] = anyPerpendicular(tangents[0]);
    for (size_t i = 1; i < n; ++i) {
        // Removes from the previous side vector its part along the new tangent, so the ring turns
        // as little as possible from point to point. If nothing is left, a fresh perpendicular is
        // chosen.
        Vec3 s = sideA[i - 1] - tangents[i] * glm::dot(sideA[i - 1], tangents[i]);
        sideA[i] = glm::length(s) > 1e-6f ? glm::normalize(s) : anyPerpendicular(tangents[i]);
    }
    // `v` is the texture coordinate along the tube. `normalBias` tilts the normals along the path
    // for the caps and is zero on the body.
    const auto ring = [&](Vec3 centre, Vec3 t, Vec3 a, float r, float v, Vec3 normalBias) {
        const Vec3 b = glm::cross(t, a);
        for (int s = 0; s <= sides; ++s) {
            const float w = glm::two_pi<float>() * float(s) / float(sides);
            const Vec3 dir = a * std::cos(w) + b * std::sin(w);
            l.add(centre + dir * r, dir + normalBias, {v, float(s) / float(sides)}, color);
        }
    };
    int rings = 0;
    const int capSteps = caps ? 3 : 0;
    // Head cap: rings shrinking back from the first point.
    for (int k = capSteps; k >= 1; --k) {
        // Angles of 90, 60 and 30 degrees shrink the ring from almost nothing to 0.87 of the
        // radius while it moves back towards the path. The ring at 0 degrees is the path's own
        // first one. Without caps the loop never runs, so the division by zero steps can't happen.
        const float a = glm::half_pi<float>() * float(k) / float(capSteps + 0);
        const float r = radiusAt(0);
        ring(path[0] - tangents[0] * (r * std::sin(a)), tangents[0], sideA[0],
             std::max(r * std::cos(a), 0.0005f), 0.f, -tangents[0] * std::sin(a) * 2.f);
        ++rings;
    }
    for (size_t i = 0; i < n; ++i) {
        ring(path[i], tangents[i], sideA[i], radiusAt(i), float(i) / float(n - 1), Vec3(0.f));
        ++rings;
    }
    for (int k = 1; k <= capSteps; ++k) {
        const float a = glm::half_pi<float>() * float(k) / float(capSteps);
        const float r = radiusAt(n - 1);
        ring(path[n - 1] + tangents[n - 1] * (r * std::sin(a)), tangents[n - 1], sideA[n - 1],
             std::max(r * std::cos(a), 0.0005f), 1.f, tangents[n - 1] * std::sin(a) * 2.f);
        ++rings;
    }
    // Rings were added in order from head to tail, so one grid joins caps and body. A capped path
    // of 2 points has 8 rings and 7 bands.
    l.grid(0, rings - 1, sides);
    return l.mesh();
}

std::shared_ptr<Mesh> ShapeMeshes::roundedBox(Vec3 size, float radius, int steps, glm::vec4 color) {
    Lists l;
    const Vec3 half = size * 0.5f;
    // Limiting the radius to the smallest half size keeps `inner` from going negative, which the
    // clamp below relies on.
    radius = std::min({radius, half.x, half.y, half.z});
    const Vec3 inner = half - Vec3(radius);
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int n = std::max(steps, 1) * 2;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const Vec3 normalAxis = axes[axis] * float(sign);
            const Vec3 u = axes[(axis + 1) % 3];
            const Vec3 w = glm::cross(normalAxis, u);
            const int first = int(l.v.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    // Points bunch towards the face's edges, where the rounding bends.
                    const auto spread = [](float t) { return std::sin((t - 0.5f) * glm::pi<float>()); };
                    const float a = spread(float(i) / float(n)), b = spread(float(j) / float(n));
                    const Vec3 onCube = (normalAxis + u * a + w * b) * half;
                    // The nearest point of the inner box, from which the surface lies `radius`
                    // away. With half size 1 and radius 0.5, the cube corner (1, 1, 1) clamps to
                    // 0.5 on each axis and ends near 0.79, while a point in the flat middle stays
                    // where it was.
                    const Vec3 q = glm::clamp(onCube, -inner, inner);
                    Vec3 dir = onCube - q;
                    // With radius 0 the point and its clamped copy coincide, so the face's own
                    // normal is used and the box keeps sharp edges.
                    dir = glm::length(dir) > 1e-8f ? glm::normalize(dir) : normalAxis;
                    l.add(q + dir * radius, dir, {float(i) / float(n), float(j) / float(n)}, color);
                }
            }
            l.grid(first, n, n);
        }
    }
    return l.mesh();
}

// Computes all positions first, since each normal needs its neighbours' pressed positions.
// `around` and `rows` must be at least 1. For a full turn the callbacks should agree at u = 0 and
// u = 1, or the seam opens.
std::shared_ptr<Mesh> ShapeMeshes::revolve(int around, int rows,
                                           const std::function<float(float u, float v)>& yAt,
                                           const std::function<float(float y)>& radius,
                                           const std::function<float(float u, float v)>& press,
                                           const std::function<glm::vec4(float u, float v)>& color,
                                           float arcDegrees) {
    const float arc = glm::radians(arcDegrees);
    const bool closed = arcDegrees >= 359.99f;
    const int stride = around + 1;
    std::vector<Vec3> p(size_t((rows + 1) * stride));
    std::vector<glm::vec4> colors(p.size());
    std::vector<Vec2> uvs(p.size());
    std::vector<float> cosines(static_cast<size_t>(stride)), sines(static_cast<size_t>(stride));
    for (int s = 0; s <= around; ++s) {
        cosines[size_t(s)] = std::cos(arc * float(s) / float(around));
        sines[size_t(s)] = std::sin(arc * float(s) / float(around));
    }
    for (int i = 0; i <= rows; ++i) {
        const float v = float(i) / float(rows);
        for (int s = 0; s <= around; ++s) {
            const float u = float(s) / float(around);
            const float y = yAt(u, v);
            // Stops at the axis, so a press deeper than the radius can't push the surface out on
            // the opposite side.
            const float r = std::max(radius(y) - press(u, v), 0.f);
            const size_t k = size_t(i * stride + s);
            p[k] = Vec3(r * cosines[size_t(s)], y, r * sines[size_t(s)]);
            colors[k] = color(u, v);
            uvs[k] = Vec2(u, v);
        }
    }
    std::vector<Vec3> normals(p.size());
    for (int i = 0; i <= rows; ++i) {
        for (int s = 0; s <= around; ++s) {
            // On a full turn the last column repeats the first, so the seam skips its duplicate:
            // with 8 columns, column 0 looks left to 7 and column 8 looks right to 1. Both then
            // get matching normals. An open arc uses one-sided differences at its ends.
            const int sl = s == 0 ? (closed ? around - 1 : 0) : s - 1;
            const int sr = s == around ? (closed ? 1 : around) : s + 1;
            const int iu = std::min(i + 1, rows), id = std::max(i - 1, 0);
            const Vec3 du = p[size_t(i * stride + sr)] - p[size_t(i * stride + sl)];
            const Vec3 dv = p[size_t(iu * stride + s)] - p[size_t(id * stride + s)];
            Vec3 n = glm::cross(du, dv);
            const Vec3 outward(cosines[size_t(s)], 0.2f, sines[size_t(s)]);
            // The cross product's sign depends on whether rows run up or down, so it is turned to
            // agree with the outward direction.
            if (glm::dot(n, outward) < 0.f)
                n = -n;
            normals[size_t(i * stride + s)] =
                glm::length(n) > 1e-9f ? glm::normalize(n) : glm::normalize(outward);
        }
    }
    Lists l;
    // Fills the lists directly instead of through `add`, so the normals must already have unit
    // length here.
    l.v = std::move(p);
    l.n = std::move(normals);
    l.uv = std::move(uvs);
    l.c = std::move(colors);
    l.grid(0, rows, around);
    return l.mesh();
}

std::shared_ptr<Mesh> ShapeMeshes::disc(float radius, int segments, glm::vec4 color) {
    Lists l;
    const int c = l.add({0.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {0.5f, 0.5f}, color);
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * float(s) / float(segments);
        l.add({radius * std::cos(a), radius * std::sin(a), 0.f}, {0.f, 0.f, -1.f},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, color);
    }
    // The rim begins right after the centre and has segments + 1 vertices. With 32 segments the
    // last triangle is 0, 32, 33.
    for (int s = 0; s < segments; ++s)
        l.quad(c, c + 1 + s, c + 2 + s, c + 2 + s);
    return l.mesh();
}

std::vector<Vec2> ShapeMeshes::starOutline(int points, float outer, float inner) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at 90 degrees and alternates outer and inner radius. Five points give 10 vertices
        // 36 degrees apart, counter-clockwise as the extrusion expects.
        const float a = glm::half_pi<float>() + glm::pi<float>() * float(i) / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        out.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return out;
}

std::vector<Vec2> ShapeMeshes::heartOutline(float size, int steps) {
    std::vector<Vec2> out;
    // The classic heart curve, walked counter-clockwise from its point at the bottom.
    for (int i = 0; i < steps; ++i) {
        const float t = glm::two_pi<float>() * float(i) / float(steps) - glm::pi<float>();
        const float x = 16.f * std::pow(std::sin(t), 3.f);
        const float y =
            13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) - std::cos(4.f * t);
        // The curve is 32 wide and its lowest point is y = -17, so adding 2 roughly centres it and
        // dividing by 34 fits it to `size`. Negating x makes the walk counter-clockwise.
        out.emplace_back(-x * size / 34.f, (y + 2.f) * size / 34.f);
    }
    return out;
}

std::vector<Vec2> ShapeMeshes::circleOutline(float radius, int steps) {
    std::vector<Vec2> out;
    // Stops before the full turn, so the first point isn't repeated; the extrusion closes the loop
    // itself.
    for (int i = 0; i < steps; ++i) {
        const float a = glm::two_pi<float>() * float(i) / float(steps);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

} // namespace content
