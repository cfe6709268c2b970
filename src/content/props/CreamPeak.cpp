#include "content/props/CreamPeak.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "content/kit/CreamProfile.h"
#include "content/kit/SceneKit.h"
#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

std::shared_ptr<engine::Mesh> CreamPeak::curl(const Vec3& base, const Vec3& along, float radius,
                                              float startDistance) {
    // A ring of the fluted cross-section round the end, level side first, standing across the level
    // direction of the end; the curl goes on from it.
    const std::vector<Vec3> profile = CreamProfile::outline();
    const size_t n = profile.size();
    Vec3 forward(along.x, 0.f, along.z);
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(1.f, 0.f, 0.f);
    const Vec3 side = glm::normalize(glm::cross(Vec3(0.f, 1.f, 0.f), forward));
    const Vec3 up = glm::cross(forward, side);
    std::vector<Vec3> ring;
    std::vector<Vec2> coords;
    for (size_t k = 0; k <= n; ++k) {
        const Vec3& p = profile[k % n];
        ring.push_back(base + (side * p.x + up * p.y) * radius);
        coords.emplace_back(startDistance, float(k) / float(n));
    }
    return curlFrom(ring, coords, base - forward, radius);
}

std::shared_ptr<engine::Mesh> CreamPeak::curlFrom(const std::vector<Vec3>& ring,
                                                  const std::vector<Vec2>& coords, const Vec3& before,
                                                  float radius) {
    const size_t m = ring.size();
    if (m < 4 || coords.size() != m)
        return std::make_shared<engine::Mesh>();
    // The ring's centre (its closing point left out) and the strand's direction into it.
    Vec3 c0(0.f);
    for (size_t i = 0; i + 1 < m; ++i)
        c0 += ring[i];
    c0 /= float(m - 1);
    Vec3 t0 = c0 - before;
    t0 = glm::length(t0) > 1e-6f ? glm::normalize(t0) : Vec3(1.f, 0.f, 0.f);
    // On along the strand while rising, the last part nearly upright.
    constexpr int rings = 14;
    const float reach = 1.3f * radius, rise = 1.5f * radius;
    std::vector<Vec3> centres;
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        centres.push_back(c0 + t0 * (reach * t) + Vec3(0.f, 1.f, 0.f) * (rise * t * t));
    }
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    float distance = 0.f;
    for (int i = 0; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        const Vec3 tangent =
            glm::normalize(centres[size_t(std::min(i + 1, rings))] - centres[size_t(std::max(i - 1, 0))]);
        // The strand's own last ring, turned with the path, narrowed to a soft point and twisted a quarter.
        const engine::Quat bend = engine::vec::fromTo(i == 0 ? t0 : t0, tangent);
        const engine::Quat twist = glm::angleAxis(t * 1.5707963f, tangent);
        const float scale =
            t < 0.2f ? 1.f : std::pow(std::cos((t - 0.2f) / 0.8f * 1.5707963f), 0.7f) + 0.015f;
        if (i > 0)
            distance += glm::length(centres[size_t(i)] - centres[size_t(i - 1)]);
        for (size_t k = 0; k < m; ++k) {
            const Vec3 offset = twist * (bend * (ring[k] - c0));
            vertices.push_back(i == 0 ? ring[k] : centres[size_t(i)] + offset * scale);
            normals.push_back(offset);
            uvs.emplace_back(coords[k].x + distance, coords[k].y);
        }
    }
    // Normals of the fluted surface from the neighbours round each ring and along the curl.
    const size_t n = m - 1;
    for (int i = 0; i <= rings; ++i)
        for (size_t k = 0; k < m; ++k) {
            const size_t at = size_t(i) * m;
            const Vec3 around = vertices[at + (k + 1) % n] - vertices[at + (k + n - 1) % n];
            const Vec3 lengthwise = vertices[size_t(std::min(i + 1, rings)) * m + k] -
                                    vertices[size_t(std::max(i - 1, 0)) * m + k];
            Vec3 nrm = glm::cross(around, lengthwise);
            if (glm::dot(nrm, normals[at + k]) < 0.f)
                nrm = -nrm;
            normals[at + k] = glm::length(nrm) > 1e-9f ? glm::normalize(nrm) : Vec3(0.f, 1.f, 0.f);
        }
    std::vector<int> quads;
    const int mm = int(m);
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k + 1 < mm; ++k) {
            const int a = i * mm + k;
            quads.insert(quads.end(), {a, a + 1, a + mm + 1, a + mm});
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
    // The strand's node, its tube and its material: the curl goes on from the tube's last full ring
    // (skin k - 1 is the dispenser's child k + 1), in the same flavours.
    engine::Node* strandNode =
        k + 1 < size_t(dispenser->node().childCount()) ? &dispenser->node().child(int(k + 1)) : nullptr;
    auto* skin = strandNode ? strandNode->getComponent<cream::CreamSkin>() : nullptr;
    auto* holder = strandNode ? strandNode->getComponent<engine::MeshFilter>() : nullptr;
    // Wait until the skin has rebuilt on the resting cream.
    if (++_restingFrames <= (skin ? std::max(skin->updateFrequency, 1) : 0) + 1)
        return;
    _laid = true;
    std::shared_ptr<engine::Material> material;
    if (strandNode)
        if (auto* mr = strandNode->getComponent<engine::MeshRenderer>())
            material = mr->material;
    if (!material)
        material = CreamProfile::material(dispenser->color1, dispenser->color2);
    std::shared_ptr<engine::Mesh> mesh;
    const auto* tube = holder ? holder->mesh.get() : nullptr;
    const size_t m = skin && skin->outlineMeshVertices ? skin->outlineMeshVertices->size() + 1 : 0;
    const size_t ringCount = tube && m ? tube->vertices().size() / m : 0;
    const size_t base = skin && skin->capTail ? ringCount - 1 - 1 : ringCount - 1;
    if (ringCount >= 3 && base >= 1 && tube->uv0().size() == tube->vertices().size()) {
        const glm::mat4 toWorld = strandNode->localToWorld();
        std::vector<Vec3> ring;
        std::vector<Vec2> coords;
        Vec3 before(0.f);
        for (size_t i = 0; i < m; ++i) {
            ring.push_back(Vec3(toWorld * glm::vec4(tube->vertices()[base * m + i], 1.f)));
            coords.push_back(tube->uv0()[base * m + i]);
            if (i + 1 < m)
                before += Vec3(toWorld * glm::vec4(tube->vertices()[(base - 1) * m + i], 1.f)) / float(m - 1);
        }
        mesh = curlFrom(ring, coords, before, thickness);
    } else {
        mesh = curl(end, end - back, thickness);
    }
    engine::Node& peak = SceneKit::meshNode(scene(), "creamPeak", nullptr, mesh, material, Vec3(0.f));
    peak.setLayer(cream::CreamDispenser::kStrandLayer);
    // With the strands under the dispenser, so that it goes wherever they go (the customer's hand takes
    // the dispenser's strands along with the cone).
    peak.setParent(&dispenser->node(), true);
}

} // namespace content
