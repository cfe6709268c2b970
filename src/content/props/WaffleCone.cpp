#include "content/props/WaffleCone.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "content/kit/MeshShapes.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

namespace {

/// 1 on a groove line of the grid, falling to 0 at `width` (in cell units) from it.
float groove(float x, float width) {
    const float d = std::abs(x - std::round(x));
    const float t = 1.f - std::min(d / width, 1.f);
    return t * t * (3.f - 2.f * t);
}

} // namespace

std::shared_ptr<engine::Mesh> WaffleCone::body() const {
    auto mesh = std::make_shared<engine::Mesh>();
    const float tipY = rimY - height;
    const float slantBody = rimRadius - 0.05f; // the rim covers the last bit
    const float bodyTop = rimY - 0.14f;
    const glm::vec4 baked(0.86f, 0.6f, 0.31f, 1.f);
    const glm::vec4 browned(0.6f, 0.36f, 0.15f, 1.f);
    const glm::vec4 tip(0.7f, 0.45f, 0.2f, 1.f);

    // Surface points on a (rows + 1) x (around + 1) grid, pressed in along the waffle grooves.
    const int stride = around + 1;
    std::vector<Vec3> p(size_t((rows + 1) * stride));
    std::vector<glm::vec4> colors(p.size());
    std::vector<Vec2> uvs(p.size());
    const float slantLength = std::sqrt(height * height + slantBody * slantBody);
    const float cellsUp = slantLength / (glm::two_pi<float>() * slantBody / float(diamonds));
    for (int i = 0; i <= rows; ++i) {
        const float t = float(i) / float(rows); // 0 tip, 1 top
        const float y = tipY + t * (bodyTop - tipY);
        const float r = slantBody * (y - tipY) / (rimY - tipY);
        for (int s = 0; s <= around; ++s) {
            const float u = float(s) / float(around);
            const float a = glm::two_pi<float>() * u;
            // Two families of slanted lines make the diamonds of the waffle iron.
            const float cu = u * float(diamonds);
            const float cv = t * cellsUp;
            const float g = std::max(groove(cu + cv, 0.16f), groove(cu - cv, 0.16f));
            const float depth = 0.045f * g * std::min(t * 6.f, 1.f);
            const float rr = std::max(r - depth, 0.f);
            p[size_t(i * stride + s)] = Vec3(rr * std::cos(a), y, rr * std::sin(a));
            glm::vec4 c = glm::mix(baked, browned, 0.85f * g);
            // Each cell browns a little more towards its edges and the tip is darker.
            c = glm::mix(c, tip, std::max(0.f, 0.35f - t) * 1.2f);
            colors[size_t(i * stride + s)] = c;
            uvs[size_t(i * stride + s)] = Vec2(u, t);
        }
    }
    // Normals from the pressed surface, so the light catches the ridges of every cell.
    std::vector<Vec3> normals(p.size());
    for (int i = 0; i <= rows; ++i) {
        for (int s = 0; s <= around; ++s) {
            const int sl = s == 0 ? around - 1 : s - 1;
            const int sr = s == around ? 1 : s + 1;
            const int iu = std::min(i + 1, rows), id = std::max(i - 1, 0);
            const Vec3 du = p[size_t(i * stride + sr)] - p[size_t(i * stride + sl)];
            const Vec3 dv = p[size_t(iu * stride + s)] - p[size_t(id * stride + s)];
            Vec3 n = glm::cross(du, dv);
            const float a = glm::two_pi<float>() * float(s) / float(around);
            const Vec3 outward(std::cos(a), 0.3f, std::sin(a));
            if (glm::dot(n, outward) < 0.f)
                n = -n;
            normals[size_t(i * stride + s)] =
                glm::length(n) > 1e-8f ? glm::normalize(n) : glm::normalize(outward);
        }
    }
    std::vector<int> quads;
    for (int i = 0; i < rows; ++i) {
        for (int s = 0; s < around; ++s) {
            const int a = i * stride + s;
            quads.insert(quads.end(), {a, a + stride, a + stride + 1, a + 1});
        }
    }
    mesh->setVertices(p);
    mesh->setNormals(normals);
    mesh->setUVs(0, uvs);
    mesh->setColors(colors);
    mesh->setIndices(std::move(quads), engine::MeshTopology::Quads);
    mesh->name = "waffleCone";
    return mesh;
}

std::shared_ptr<engine::Mesh> WaffleCone::rim() const {
    const glm::vec4 edge(0.9f, 0.66f, 0.36f, 1.f);
    const glm::vec4 lip(0.96f, 0.74f, 0.44f, 1.f);
    const glm::vec4 inside(0.72f, 0.48f, 0.24f, 1.f);
    const float r = rimRadius;
    const float bodyTop = rimY - 0.14f;
    const float bodyR = (rimRadius - 0.05f) * (bodyTop - (rimY - height)) / height;
    // Outside up over the rolled lip, then down the inside to a shallow cap.
    std::vector<MeshShapes::ProfilePoint> profile;
    profile.push_back({bodyR - 0.01f, bodyTop - 0.04f, edge});
    const int steps = 10;
    for (int k = 0; k <= steps; ++k) {
        const float a =
            glm::pi<float>() * (-0.5f + float(k) / float(steps)); // -90 .. 90 degrees round the lip
        const float lipR = 0.075f;
        profile.push_back({r - lipR + lipR * std::cos(a), rimY - lipR + lipR * std::sin(a) + 0.005f,
                           glm::mix(edge, lip, 0.5f + 0.5f * std::sin(a))});
    }
    profile.push_back({r - 0.2f, rimY - 0.05f, inside});
    profile.push_back({r * 0.5f, rimY - 0.09f, inside});
    profile.push_back({0.001f, rimY - 0.1f, inside});
    auto mesh = MeshShapes::lathe(profile, around);
    mesh->name = "waffleConeRim";
    return mesh;
}

} // namespace content
