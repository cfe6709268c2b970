#include "content/kit/CreamProfile.h"

#include <cmath>

#include "cream/skin/CreamSkin.h"

namespace content {

std::vector<engine::Vec3> CreamProfile::outline() {
    // Points 15 degrees apart: a crest from 7.5 degrees before its middle to 7.5 after, then the crease
    // halfway to the next crest; the shading rounds the crest between its two points.
    constexpr int count = kRidges * kPointsPerRidge;
    const float step = 6.2831853f / float(count);
    std::vector<engine::Vec3> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float angle = (float(i) - 0.5f) * step;
        const float r = i % kPointsPerRidge == kPointsPerRidge - 1 ? kCreaseRadius : 1.f;
        points.emplace_back(r * std::cos(angle), r * std::sin(angle), 0.f);
    }
    return points;
}

std::shared_ptr<engine::Mesh> CreamProfile::outlineMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(outline());
    return mesh;
}

void CreamProfile::applyTo(cream::CreamSkin& skin) {
    skin.RenderMode = cream::CreamSkinRenderMode::Mesh;
    skin.OutlineMesh = outlineMesh();
    skin.outLineMeshRadiusMultiplier = 1.f;
}

void CreamProfile::dress(engine::Material& m) {
    m.shader = "cream";
    m.setFloat("_Ridges", float(kRidges));
    // The ridges' crest middle sits 1/6 of a ridge after v = 0 (see outline()).
    m.setFloat("_RidgeOffset", 1.f / 6.f);
    m.setFloat("_Glossiness", 0.55f);
}

std::shared_ptr<engine::Material> CreamProfile::material(engine::Color color1, engine::Color color2) {
    auto m = std::make_shared<engine::Material>("cream");
    m->setColor("_Color1", color1);
    m->setColor("_Color2", color2);
    dress(*m);
    return m;
}

} // namespace content
