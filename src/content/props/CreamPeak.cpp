#include "content/props/CreamPeak.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "content/kit/CreamProfile.h"
#include "content/kit/SceneKit.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

std::shared_ptr<engine::Mesh> CreamPeak::curl(const Vec3& base, const Vec3& along, float radius) {
    const std::vector<Vec3> profile = CreamProfile::outline();
    const int n = int(profile.size());
    Vec3 forward(along.x, 0.f, along.z);
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(1.f, 0.f, 0.f);
    // The curl: on along the end's level direction while rising, the last third nearly upright. Rings
    // start a little behind the strand's end, over its closing cone.
    constexpr int rings = 14;
    const float reach = 1.5f * radius, rise = 1.35f * radius, start = -0.45f * radius;
    std::vector<Vec3> centres;
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        centres.push_back(base + forward * (start + (reach - start) * std::sin(t * 1.5707963f)) +
                          Vec3(0.f, 1.f, 0.f) * (rise * t * t));
    }
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    float distance = 0.f;
    // A frame across the path, its side level at the start and carried along without twisting.
    Vec3 side = glm::normalize(glm::cross(Vec3(0.f, 1.f, 0.f), forward));
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        const Vec3 tangent =
            glm::normalize(centres[size_t(std::min(i + 1, rings))] - centres[size_t(std::max(i - 1, 0))]);
        side = glm::normalize(side - tangent * glm::dot(side, tangent));
        const Vec3 up = glm::cross(tangent, side);
        // Full thickness at the start, narrowing to a soft point; the ridges turn a quarter on the way.
        const float r =
            radius * (t < 0.25f ? 1.f : std::pow(std::cos((t - 0.25f) / 0.75f * 1.5707963f), 0.7f)) + 0.004f;
        const float turn = t * 1.5707963f;
        const float c = std::cos(turn), s = std::sin(turn);
        if (i > 0)
            distance += glm::length(centres[size_t(i)] - centres[size_t(i - 1)]);
        for (int k = 0; k <= n; ++k) {
            const Vec3& p = profile[size_t(k % n)];
            const float x = p.x * c - p.y * s, y = p.x * s + p.y * c;
            const Vec3 offset = side * x + up * y;
            vertices.push_back(centres[size_t(i)] + offset * r);
            normals.push_back(offset);
            uvs.emplace_back(distance, float(k) / float(n));
        }
    }
    // Normals of the fluted surface from the neighbours round each ring and along the curl.
    const int m = n + 1;
    for (int i = 0; i <= rings; ++i)
        for (int k = 0; k < m; ++k) {
            const Vec3 around =
                vertices[size_t(i * m + (k + 1) % n)] - vertices[size_t(i * m + (k + n - 1) % n)];
            const Vec3 lengthwise = vertices[size_t(std::min(i + 1, rings) * m + k)] -
                                    vertices[size_t(std::max(i - 1, 0) * m + k)];
            Vec3 nrm = glm::cross(around, lengthwise);
            if (glm::dot(nrm, normals[size_t(i * m + k)]) < 0.f)
                nrm = -nrm;
            normals[size_t(i * m + k)] = glm::length(nrm) > 1e-9f ? glm::normalize(nrm) : Vec3(0.f, 1.f, 0.f);
        }
    std::vector<int> quads;
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < n; ++k) {
            const int a = i * m + k;
            // Round the ring in the profile's sense, then on along the curl: faces outward.
            quads.insert(quads.end(), {a, a + 1, a + m + 1, a + m});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(vertices);
    mesh->setNormals(normals);
    mesh->setUVs(0, uvs);
    mesh->setIndices(std::move(quads), engine::MeshTopology::Quads);
    return mesh;
}

void CreamPeak::update() {
    if (_laid || !dispenser || !machine || !machine->iceCreamCompleted)
        return;
    // The last strand with cream (letting go of the taps after the end starts an empty one).
    const auto& strands = dispenser->strands;
    size_t k = strands.size();
    while (k > 0 && strands[k - 1].Particles.size() < 2)
        --k;
    if (k == 0)
        return;
    const auto& last = strands[k - 1].Particles;
    for (const auto& p : last)
        if (p && p->falling())
            return;
    // The end and its direction over the last tube width of cream.
    std::vector<Vec3> points;
    for (const auto& p : last)
        if (p)
            points.push_back(p->node().position());
    if (points.size() < 2)
        return;
    const Vec3 end = points.back();
    Vec3 back = points.front();
    for (size_t i = points.size(); i-- > 0;)
        if (glm::length(points[i] - end) >= 2.f * thickness) {
            back = points[i];
            break;
        }
    _laid = true;
    // The material of that strand's tube, so that its flavours go on into the peak.
    std::shared_ptr<engine::Material> material;
    if (engine::Node* strandNode =
            k + 1 < size_t(dispenser->node().childCount()) ? &dispenser->node().child(int(k + 1)) : nullptr)
        if (auto* mr = strandNode->getComponent<engine::MeshRenderer>())
            material = mr->material;
    if (!material)
        material = CreamProfile::material(dispenser->color1, dispenser->color2);
    engine::Node& peak = SceneKit::meshNode(scene(), "creamPeak", nullptr, curl(end, end - back, thickness),
                                            material, Vec3(0.f));
    peak.setLayer(cream::CreamDispenser::kStrandLayer);
}

} // namespace content
