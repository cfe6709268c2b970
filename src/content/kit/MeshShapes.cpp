#include "content/kit/MeshShapes.h"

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
    if (rows < 2 || segments < 3)
        return mesh;
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<glm::vec4> colors;
    // Profile normals in the (radius, y) plane: the walk direction turned a quarter to the right.
    std::vector<Vec2> pn(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& a = profile[size_t(i > 0 ? i - 1 : i)];
        const ProfilePoint& b = profile[size_t(i + 1 < rows ? i + 1 : i)];
        Vec2 t(b.radius - a.radius, b.y - a.y);
        if (glm::length(t) < 1e-6f)
            t = Vec2(0.f, 1.f);
        t = glm::normalize(t);
        pn[size_t(i)] = Vec2(t.y, -t.x);
    }
    for (int i = 0; i < rows; ++i) {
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
            const Vec3 v = glm::cross(n, u);
            const int base = int(vertices.size());
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const Vec2& c : corners) {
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
        const float a = glm::pi<float>() * (float(i) / float(rings) - 0.5f);
        profile.push_back({radius * std::cos(a), radius * std::sin(a), color});
    }
    return lathe(profile, segments);
}

} // namespace content
