/*
 * Builds meshes of quads with normals and vertex colours from a few numbers or points. sphere()
 * makes a half-circle profile and hands it to lathe(), which turns it round the y axis;
 * roundedBox(), tube() and loft() lay out rows of vertices, join them with gridQuads() and pack
 * them with finish(). Vertices are shared where the surface should look smooth and repeated with
 * other normals where an edge should look sharp. lathe(), tube() and loft() answer too few points
 * or sides with an empty mesh, not null.
 */
#include "content/kit/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace content {

using engine::Mesh;
using engine::MeshTopology;
using engine::Vec2;
using engine::Vec3;

std::shared_ptr<Mesh> MeshShapes::lathe(const std::vector<ProfilePoint>& profile, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const int rows = int(profile.size());
    // Two rows are also needed for the division by rows - 1 below.
    if (rows < 2 || segments < 3)
        return mesh;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<glm::vec4> colors;
    // Profile normals in the (radius, y) plane: the walk direction turned a quarter to the right.
    std::vector<Vec2> pn(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // The direction at a point runs from its previous to its next neighbour, one-sided at the
        // ends. Listing a point twice therefore makes a hard edge: the first copy takes the
        // direction of the segment before it, the second that of the segment after.
        const ProfilePoint& a = profile[size_t(i > 0 ? i - 1 : i)];
        const ProfilePoint& b = profile[size_t(i + 1 < rows ? i + 1 : i)];
        Vec2 t(b.radius - a.radius, b.y - a.y);
        // Coinciding neighbours give no direction; straight up stands in, which makes the normal
        // point outwards.
        if (glm::length(t) < 1e-6f)
            t = Vec2(0.f, 1.f);
        t = glm::normalize(t);
        // A profile walked upwards has t = (0, 1) and so the normal (1, 0), away from the axis.
        // Walked downwards, the surface faces inwards.
        pn[size_t(i)] = Vec2(t.y, -t.x);
    }
    for (int i = 0; i < rows; ++i) {
        // One column more than segments: the last repeats the first column's place with u = 1, so
        // the texture does not run backwards across the seam. Three rows of 4 segments make 15
        // vertices and 8 quads.
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * float(s) / float(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const ProfilePoint& p = profile[size_t(i)];
            vertices.emplace_back(p.radius * c, p.y, p.radius * sn);
            normals.push_back(
                glm::normalize(Vec3(pn[size_t(i)].x * c, pn[size_t(i)].y, pn[size_t(i)].x * sn)));
            uvs.emplace_back(float(s) / float(segments), float(i) / float(rows - 1));
            colors.push_back(p.color);
        }
    }
    std::vector<int> quads;
    const int stride = segments + 1;
    for (int i = 0; i + 1 < rows; ++i) {
        for (int s = 0; s < segments; ++s) {
            const int a = i * stride + s;
            // Counter-clockwise seen from the outside (normal side).
            quads.insert(quads.end(), {a, a + stride, a + stride + 1, a + 1});
        }
    }
    mesh->setVertices(vertices);
    mesh->setNormals(normals);
    mesh->setUVs(0, uvs);
    mesh->setColors(colors);
    mesh->setIndices(std::move(quads), MeshTopology::Quads);
    return mesh;
}

std::shared_ptr<Mesh> MeshShapes::box(Vec3 size, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<int> quads;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const Vec3 n = axes[axis] * float(sign);
            const Vec3 u = axes[(axis + 1) % 3];
            // With v = n x u, u x v is n again, so the corners below go counter-clockwise seen
            // from outside on both signs.
            const Vec3 v = glm::cross(n, u);
            const int base = int(vertices.size());
            // The four corners belong to this face alone, 24 vertices in all, which keeps the
            // normals flat and the edges sharp.
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const Vec2& c : corners) {
                // The sum is a corner of a cube from -1 to 1, stretched by the half size. For n =
                // +y, u is z and v is x, so corner (-1, -1) is (-1, 1, -1), and size (2, 4, 6)
                // puts it at (-1, 2, -3).
                vertices.push_back((n + u * c.x + v * c.y) * h);
                normals.push_back(n);
                uvs.emplace_back(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
            }
            quads.insert(quads.end(), {base, base + 1, base + 2, base + 3});
        }
    }
    mesh->setVertices(vertices);
    mesh->setNormals(normals);
    mesh->setUVs(0, uvs);
    mesh->setColors(std::vector<glm::vec4>(vertices.size(), color));
    mesh->setIndices(std::move(quads), MeshTopology::Quads);
    return mesh;
}

std::shared_ptr<Mesh> MeshShapes::gradientQuad(Vec2 size, glm::vec4 bottom, glm::vec4 top, int rows) {
    auto mesh = std::make_shared<Mesh>();
    // At least one row, as t divides by it. Colours are blended straight between rows, so the ease
    // shows from two inner rows on and grows smoother with more.
    rows = rows < 1 ? 1 : rows;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<int> quads;
    for (int i = 0; i <= rows; ++i) {
        const float t = float(i) / float(rows);
        // A gentle ease so the light pools in the middle of the wall rather than banding evenly.
        const float k = t * t * (3.f - 2.f * t);
        for (int side = 0; side < 2; ++side) {
            vertices.emplace_back((float(side) - 0.5f) * size.x, (t - 0.5f) * size.y, 0.f);
            normals.emplace_back(0.f, 0.f, -1.f);
            uvs.emplace_back(float(side), t);
            colors.push_back(glm::mix(bottom, top, k));
        }
    }
    for (int i = 0; i < rows; ++i) {
        const int a = i * 2;
        // Up, then right: this order faces -z, the same way as the normals.
        quads.insert(quads.end(), {a, a + 2, a + 3, a + 1});
    }
    mesh->setVertices(vertices);
    mesh->setNormals(normals);
    mesh->setUVs(0, uvs);
    mesh->setColors(colors);
    mesh->setIndices(std::move(quads), MeshTopology::Quads);
    return mesh;
}

std::shared_ptr<Mesh> MeshShapes::sphere(float radius, int segments, int rings, glm::vec4 color) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        // The angle climbs from -90 to 90 degrees, so the profile goes upwards and lathe() turns
        // its normals outwards. With 4 rings the radii are 0, 0.71, 1, 0.71 and 0 times `radius`;
        // fewer than 2 rings enclose no volume.
        const float a = glm::pi<float>() * (float(i) / float(rings) - 0.5f);
        profile.push_back({radius * std::cos(a), radius * std::sin(a), color});
    }
    return lathe(profile, segments);
}

namespace {

/// Quads of a grid of `rows` x `columns` vertices from `base` on; `wrap` joins the last column to the
/// first. Faces turn the right-hand way about the direction (next column) x (next row).
void gridQuads(std::vector<int>& quads, int base, int rows, int columns, bool wrap, bool flip) {
    // Four columns give 4 quads a row when wrapped, the last joining column 3 to column 0, and 3
    // when not.
    const int across = wrap ? columns : columns - 1;
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < across; ++j) {
            const int j1 = (j + 1) % columns;
            const int a = base + i * columns + j, b = base + i * columns + j1,
                      c = base + (i + 1) * columns + j1, d = base + (i + 1) * columns + j;
            // Flipping walks the same corners the other way round, which turns the face over.
            if (flip)
                quads.insert(quads.end(), {a, d, c, b});
            else
                quads.insert(quads.end(), {a, b, c, d});
        }
}

std::shared_ptr<Mesh> finish(std::vector<Vec3> vertices, std::vector<Vec3> normals, std::vector<int> quads,
                             glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec2> uvs(vertices.size(), Vec2(0.f));
    // The count is taken before the vertices are moved away, because the colours still need it.
    const size_t n = vertices.size();
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUVs(0, uvs);
    mesh->setColors(std::vector<glm::vec4>(n, color));
    mesh->setIndices(std::move(quads), MeshTopology::Quads);
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> MeshShapes::roundedBox(Vec3 size, float radius, int steps, glm::vec4 color) {
    const Vec3 half = size * 0.5f;
    // Held to the smallest half side, so that `inner` is never negative for a positive size and
    // the clamp to -inner..inner keeps its bounds in order.
    radius = std::clamp(radius, 0.f, std::min({half.x, half.y, half.z}));
    const Vec3 inner = half - Vec3(radius);
    steps = std::max(steps, 2);
    std::vector<Vec3> vertices, normals;
    std::vector<int> quads;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const Vec3 n = axes[axis] * float(sign);
            const Vec3 u = axes[(axis + 1) % 3];
            const Vec3 v = glm::cross(n, u);
            const int base = int(vertices.size());
            // A grid on the face of the cube, pushed out round the inner box: the flat middle stays flat,
            // the border bends round the edges.
            for (int i = 0; i <= steps; ++i)
                for (int j = 0; j <= steps; ++j) {
                    const float a = float(j) / float(steps) * 2.f - 1.f,
                                b = float(i) / float(steps) * 2.f - 1.f;
                    const Vec3 onCube = (n + u * a + v * b) * half;
                    // The nearest point of the inner box; the vertex ends up `radius` away from
                    // it. For a 2 x 2 x 2 box with radius 0.25, the face centre (1, 0, 0) has its
                    // core at x = 0.75 and stays at 1, while the corner (1, 1, 1) moves in to
                    // about 0.894 on each axis.
                    const Vec3 core = glm::clamp(onCube, -inner, inner);
                    Vec3 d = onCube - core;
                    const float len = glm::length(d);
                    // With radius 0 the point is its own core and d has no length, so the face
                    // normal is used and the result is a plain box.
                    d = len > 1e-6f ? d / len : n;
                    vertices.push_back(core + d * radius);
                    normals.push_back(d);
                }
            gridQuads(quads, base, steps + 1, steps + 1, false, false);
        }
    }
    return finish(std::move(vertices), std::move(normals), std::move(quads), color);
}

std::shared_ptr<Mesh> MeshShapes::tube(const std::vector<Vec3>& path, float radius, int sides) {
    std::vector<Vec3> vertices, normals;
    std::vector<int> quads;
    if (path.size() < 2 || sides < 3)
        return finish({}, {}, {}, glm::vec4(1.f));
    // Directions at each point (the mean of the segments either side), and a side vector carried along.
    const size_t n = path.size();
    std::vector<Vec3> along(n);
    for (size_t i = 0; i < n; ++i) {
        // Neighbouring points must differ and the path must not turn straight back on itself, or a
        // zero vector is normalized.
        const Vec3 in = i > 0 ? glm::normalize(path[i] - path[i - 1]) : Vec3(0.f);
        const Vec3 out = i + 1 < n ? glm::normalize(path[i + 1] - path[i]) : Vec3(0.f);
        along[i] = glm::normalize(in + out);
    }
    // The helper axis must not be near parallel to the path, where the cross product vanishes; a
    // steep start therefore uses x instead of y.
    Vec3 side = glm::cross(along[0], std::abs(along[0].y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = glm::normalize(side);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            // Dropping the part of the old side that lies along the new direction turns the ring
            // as little as possible, so the tube does not twist. A side of (0.6, 0.8, 0) with the
            // path along x becomes (0, 0.8, 0), then (0, 1, 0).
            side = side - along[i] * glm::dot(side, along[i]);
            side = glm::normalize(side);
        }
        const Vec3 other = glm::cross(along[i], side);
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * float(k) / float(sides);
            const Vec3 d = side * std::cos(a) + other * std::sin(a);
            vertices.push_back(path[i] + d * radius);
            normals.push_back(d);
        }
    }
    gridQuads(quads, 0, int(n), sides, true, true);
    // The ends: a fan of quads to the end point (the last corner repeated).
    for (size_t end : {size_t(0), n - 1}) {
        const int centre = int(vertices.size());
        const Vec3 outwards = end == 0 ? -along[0] : along[n - 1];
        vertices.push_back(path[end]);
        normals.push_back(outwards);
        const int ring = int(vertices.size());
        for (int k = 0; k < sides; ++k) {
            // The end ring is repeated so that the cap can have its own flat normal. The rings
            // come first in the list, `sides` vertices each: with 5 points and 8 sides, the last
            // ring starts at 4 * 8 = 32.
            vertices.push_back(vertices[size_t(int(end) * sides + k)]);
            normals.push_back(outwards);
        }
        for (int k = 0; k < sides; ++k) {
            const int a = ring + k, b = ring + (k + 1) % sides;
            if (end == 0)
                quads.insert(quads.end(), {centre, b, a, a});
            else
                quads.insert(quads.end(), {centre, a, b, b});
        }
    }
    return finish(std::move(vertices), std::move(normals), std::move(quads), glm::vec4(1.f));
}

std::shared_ptr<Mesh> MeshShapes::loft(const std::vector<std::vector<Vec3>>& rings, glm::vec4 color) {
    std::vector<Vec3> vertices, normals;
    std::vector<int> quads;
    if (rings.size() < 2 || rings.front().size() < 3)
        return finish({}, {}, {}, color);
    // The first ring sets the column count, so the other rings need the same number of points, in
    // matching order.
    const int rows = int(rings.size()), columns = int(rings.front().size());
    for (const auto& ring : rings)
        for (const Vec3& p : ring)
            vertices.push_back(p);
    // Smooth normals from the neighbours across and up the surface.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const Vec3& prev = rings[size_t(i)][size_t((j + columns - 1) % columns)];
            const Vec3& next = rings[size_t(i)][size_t((j + 1) % columns)];
            // The row is held at the first and last ring, where the slope comes from one side.
            const Vec3& below = rings[size_t(std::max(i - 1, 0))][size_t(j)];
            const Vec3& above = rings[size_t(std::min(i + 1, rows - 1))][size_t(j)];
            // Up (0, 1, 0) x round (0, 0, 1) is (1, 0, 0), so the normals point outwards when a
            // ring goes from +x towards +z and the rings are listed from bottom to top.
            Vec3 nrm = glm::cross(above - below, next - prev);
            const float len = glm::length(nrm);
            normals.push_back(len > 1e-8f ? nrm / len : Vec3(0, 1, 0));
        }
    // Going round counter-clockwise seen from above and up the rings, outward is (up) x (round).
    gridQuads(quads, 0, rows, columns, true, true);
    for (int end : {0, rows - 1}) {
        // The cap fans out from the mean of its ring, so the end outline must be one that the mean
        // can reach in straight lines.
        Vec3 centre(0.f);
        for (const Vec3& p : rings[size_t(end)])
            centre += p;
        centre /= float(columns);
        const Vec3 outwards = end == 0 ? Vec3(0, -1, 0) : Vec3(0, 1, 0);
        const int c = int(vertices.size());
        vertices.push_back(centre);
        normals.push_back(outwards);
        const int ring = int(vertices.size());
        for (int k = 0; k < columns; ++k) {
            vertices.push_back(rings[size_t(end)][size_t(k)]);
            normals.push_back(outwards);
        }
        for (int k = 0; k < columns; ++k) {
            const int a = ring + k, b = ring + (k + 1) % columns;
            if (end == 0)
                quads.insert(quads.end(), {c, b, a, a});
            else
                quads.insert(quads.end(), {c, a, b, b});
        }
    }
    return finish(std::move(vertices), std::move(normals), std::move(quads), color);
}

} // namespace content
