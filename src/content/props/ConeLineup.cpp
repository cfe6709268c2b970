/*
 * Turns the designs of ConeCatalog into nodes. For a design, materialsFor() picks tints and shine,
 * then dress() asks ConeShapes for the meshes and hangs them under the root it is given, together
 * with the cone component. build() dresses a scene cone and a template from the same shapes and
 * materials, so the two look alike; buildCone() makes a single cone by id.
 */
#include "content/props/ConeLineup.h"

#include <memory>
#include <string>

#include "content/kit/SceneKit.h"
#include "engine/Material.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shop/cone.h"

namespace content {

using engine::Color;
using engine::Node;

namespace {

/// The materials of one cone design, shared by the scene cone and its template.
struct ConeMaterials {
    std::shared_ptr<engine::Material> body, rim, coat, topping, tip;
};

ConeMaterials materialsFor(const ConeCatalog::Design& d) {
    using T = ConeCatalog::Topping;
    const bool dipped = d.coat == ConeCatalog::Coat::Dip || d.coat == ConeCatalog::Coat::Drip;
    ConeMaterials m;
    m.body = SceneKit::material("standard", d.bodyColor, d.gloss);
    m.rim = SceneKit::material("standard", d.rimColor, dipped ? 0.75f : d.gloss);
    // A sleeve has paper and print baked into its mesh, so its material is white; a dip's mesh
    // carries only grey shading and gets its colour here. Without a coat the pointer stays null,
    // which dress() never uses because coat() then gives no mesh.
    if (d.coat == ConeCatalog::Coat::Sleeve)
        m.coat = SceneKit::material("standard", Color::white(), 0.15f);
    else if (dipped)
        m.coat = SceneKit::material("standard", d.coatColor, 0.75f);
    const bool sparkly = d.topping == T::Flakes || d.topping == T::Glitter || d.topping == T::Gems ||
                         d.topping == T::Pearls || d.topping == T::Stars;
    // White, because the pieces bring their own colours in the mesh.
    m.topping = SceneKit::material("standard", Color::white(), sparkly ? 0.95f : 0.45f);
    // The tip: a dip's colour on dipped cones, the rim's on royal ones, a darker bake on the others.
    const Color tip = dipped           ? d.coatColor
                      : d.gloss > 0.6f ? d.rimColor
                                       : SceneKit::scaled(d.bodyColor, 0.72f);
    // Classic Waffle, with gloss 0.2, gets its batter scaled by 0.72; Gold Leaf Waffle, with gloss
    // 0.7, gets its gold rim colour.
    m.tip = SceneKit::material("standard", tip, dipped ? 0.75f : d.gloss);
    return m;
}

/// Puts the parts of a cone under `root` and gives it its cone component.
ConeLineup::Cone dress(engine::Scene& s, Node& root, const ConeShapes& shapes, const ConeCatalog::Design& d,
                       const ConeMaterials& m, const ConeLineup::Settings& settings) {
    ConeLineup::Cone c;
    c.root = &root;
    c.body = &SceneKit::meshNode(s, "body", c.root, shapes.body(d), m.body);
    SceneKit::meshNode(s, "rim", c.root, shapes.rim(d), m.rim);
    if (auto coat = shapes.coat(d))
        SceneKit::meshNode(s, "coat", c.root, coat, m.coat);
    if (auto topping = shapes.topping(d))
        SceneKit::meshNode(s, "topping", c.root, topping, m.topping);
    // The tip's mesh is built with the cone's base at y = 0, so its node has to stand at baseY.
    // The other meshes carry their heights in the cone's own frame and stay at the root's origin.
    const float baseY = shapes.baseY(d);
    c.tip = &SceneKit::meshNode(s, "tip", c.root, shapes.tip(d), m.tip, {0.f, baseY, 0.f});
    c.base = &s.createNode("base", c.root);
    c.base->setLocalPosition({0.f, baseY, 0.f});
    c.component = &c.root->addComponent<shop::cone>();
    c.component->ground = {c.tip};
    c.component->baseT = c.base;
    c.component->holdingOffset = settings.holdingOffset;
    return c;
}

} // namespace

ConeLineup::Cone ConeLineup::buildCone(engine::Scene& s, int id, Node* parent, const Settings& settings) {
    const ConeShapes shapes(settings.frame);
    // An id outside the catalog throws here, before any node is made.
    const auto& d = ConeCatalog::all().at(size_t(id));
    return dress(s, s.createNode("cone" + std::to_string(id), parent), shapes, d, materialsFor(d), settings);
}

ConeLineup::Handles ConeLineup::build(engine::Scene& s, const Settings& settings) {
    Handles h;
    const ConeShapes shapes(settings.frame);
    const auto& designs = ConeCatalog::all();
    for (size_t id = 0; id < designs.size(); ++id) {
        const auto& d = designs[id];
        const ConeMaterials m = materialsFor(d);
        Cone cone =
            dress(s, s.createNode("cone" + std::to_string(id), settings.parent), shapes, d, m, settings);
        cone.root->setPosition(settings.spot);
        // Has to follow dress(), which puts the parts under the root.
        SceneKit::setLayerDeep(*cone.root, settings.sceneLayer);
        cone.root->setActive(false);
        h.cones.push_back(cone.root);
        h.parts.push_back(cone);

        Node& templ = s.createTemplate("coneTemplate" + std::to_string(id));
        dress(s, templ, shapes, d, m, settings);
        templ.setLocalPosition(settings.spot);
        SceneKit::setLayerDeep(templ, settings.templateLayer);
        h.coneTemplates.push_back(&templ);
    }
    return h;
}

} // namespace content
