/*
 * Sizes the cone from the cream and the counter, then hangs the rim and a lathed holder under the
 * cone's node, so moving that node moves all three.
 */
#include "content/props/ConeStand.h"

#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "content/props/WaffleCone.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec3;

ConeStand::Handles ConeStand::build(engine::Scene& s, float stackRadius, float creamThickness,
                                    float counterTop) {
    WaffleCone cone;
    cone.rimRadius = stackRadius + 0.14f;
    cone.rimY = -creamThickness * 0.45f;
    // Puts the tip 0.33 above the counter: with cream 0.3 thick and counterTop -3.45, rimY is
    // -0.135 and the height 2.985. The counter must lie more than 0.33 below the rim, or the
    // height is not positive.
    cone.height = cone.rimY - (counterTop + 0.33f);
    auto waffle = SceneKit::material("standard", Color::white(), 0.18f);
    // The cone and its holder make one shadow caster on the counter.
    Node& coneNode = SceneKit::meshNode(s, "cone", nullptr, cone.body(), waffle, Vec3(0.f), true);
    SceneKit::meshNode(s, "coneRim", &coneNode, cone.rim(), waffle, Vec3(0.f), true);
    const float tipY = cone.rimY - cone.height;
    // The outline climbs the outside from the counter, turns over the lip at tipY + 0.76 and ends
    // inside at tipY + 0.5.
    SceneKit::meshNode(s, "coneHolder", &coneNode,
                       MeshShapes::lathe({{0.001f, counterTop},
                                          {0.62f, counterTop},
                                          {0.66f, counterTop + 0.06f},
                                          {0.5f, tipY + 0.55f},
                                          {0.56f, tipY + 0.72f},
                                          {0.5f, tipY + 0.76f},
                                          {0.3f, tipY + 0.5f}},
                                         40),
                       SceneKit::material("standard", Color(0.62f, 0.86f, 0.84f, 1.f), 0.8f), Vec3(0.f),
                       true);
    return {&coneNode};
}

} // namespace content
