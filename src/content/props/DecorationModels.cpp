/*
 * Assembles the decoration templates by pairing the list of decoration names with a table of maker
 * functions, index by index. For each pair, build() creates a root, adds the fit and then the
 * drop, lets the maker hang its pieces under the root, and sets the layer on the whole tree.
 * DecorationFit brings the root to the top of the cream, so a piece with a negative y reaches down
 * into it. The lookups in Handles rely on the same index order.
 */
#include "content/props/DecorationModels.h"

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/constants.hpp>

#include "content/kit/SceneKit.h"
#include "content/props/DecorationFit.h"
#include "content/props/DecorationMeshes.h"
#include "engine/Material.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/DecorationNames.h"
#include "game/config/iceCreamConfig.h"
#include "presentation/decoration.h"
#include "presentation/toppings.h"

namespace content {

using engine::Color;
using engine::Node;
using engine::Vec3;

namespace {

/// Puts the pieces of one decoration under its root.
class PieceMaker {
public:
    // Keeps references only, so the scene and root must outlive the maker; build() uses it within
    // one pass of its loop.
    PieceMaker(engine::Scene& s, Node& root) : _s(s), _root(root) {}

    /// A piece: a mesh in a material, placed and turned (Euler degrees), inactive.
    Node& piece(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                std::shared_ptr<engine::Material> m, Vec3 at, Vec3 euler = Vec3(0.f), float scale = 1.f) {
        Node& n = SceneKit::meshNode(_s, name, &_root, std::move(mesh), std::move(m), at);
        n.setLocalEulerAngles(euler);
        n.setLocalScale(Vec3(scale));
        // Pieces start hidden until the drop shows them. DecorationFit still moves them, since it
        // walks the root's children whether active or not.
        n.setActive(false);
        return n;
    }

private:
    engine::Scene& _s;
    Node& _root;
};

// Text that does not parse as a colour becomes white instead of failing.
Color hex(const char* text) {
    return Color::fromHex(text).value_or(Color::white());
}

std::shared_ptr<engine::Material> shiny(float gloss, Color tint = Color::white()) {
    return SceneKit::material("standard", tint, gloss);
}

// The rosette is 0.36 * 1.35, about 0.49, tall and starts at -0.2, so its tip reaches about 0.29.
// The cherry rests at 0.2 and is thus sunk a little into it.
void cherry(PieceMaker& p) {
    p.piece("dollop", DecorationMeshes::dollop(), shiny(0.35f), {0.f, -0.2f, 0.f}, {0.f, 0.f, 0.f}, 1.35f);
    p.piece("cherry", DecorationMeshes::cherry(), shiny(0.9f), {0.f, 0.2f, -0.02f}, {-10.f, 20.f, 0.f}, 1.3f);
}

// The rolls lean to opposite sides and start 0.25 below the root, which hides their lower ends in
// the cream.
void wafer(PieceMaker& p) {
    p.piece("rollLeft", DecorationMeshes::waferRoll(), shiny(0.25f), {-0.22f, -0.25f, 0.12f},
            {8.f, 0.f, 24.f});
    p.piece("rollRight", DecorationMeshes::waferRoll(), shiny(0.25f), {0.24f, -0.25f, 0.05f},
            {-6.f, 0.f, -30.f});
    p.piece("fan", DecorationMeshes::waferFan(), shiny(0.2f), {0.f, -0.1f, -0.12f}, {-12.f, 0.f, 0.f});
}

void sprinkles(PieceMaker& p) {
    const std::vector<Color> colors = {hex("#FF6F91"), hex("#FFC75F"), hex("#7BD389"), hex("#5FB8FF"),
                                       hex("#B388FF"), hex("#FFFFFF"), hex("#FF9F45")};
    for (int i = 0; i < 6; ++i) {
        // For i 1 the angle is 60 degrees: the patch goes to x 0.35, z 0.61 and turns by -60 about
        // y. The sign is negative because a positive turn about y takes +x towards -z, while the
        // positions advance towards +z. The seed 31 + i gives each sixth its own scatter.
        const float a = glm::two_pi<float>() * float(i) / 6.f;
        // The patch is laid round +x; each turns to its sixth of the top turn.
        Node& n =
            p.piece("sprinkles" + std::to_string(i), DecorationMeshes::sprinklePatch(uint32_t(31 + i)),
                    shiny(0.5f), {0.7f * std::cos(a), 0.f, 0.7f * std::sin(a)}, {0.f, -glm::degrees(a), 0.f});
        n.addComponent<presentation::toppings>().toppingColors = colors;
    }
}

void chocolateStick(PieceMaker& p) {
    p.piece("curls", DecorationMeshes::chocolateCurls(), shiny(0.5f), {0.f, -0.08f, 0.f});
    p.piece("stickLeft", DecorationMeshes::chocolateStick(), shiny(0.6f), {-0.12f, -0.3f, 0.05f},
            {10.f, 0.f, 18.f});
    p.piece("stickRight", DecorationMeshes::chocolateStick(), shiny(0.6f), {0.16f, -0.3f, -0.02f},
            {-8.f, 0.f, -14.f});
}

// The cut faces look towards -z, so the front berry needs no turn about y; the side ones are
// turned 55 degrees in opposite directions.
void strawberryHalf(PieceMaker& p) {
    p.piece("berryFront", DecorationMeshes::strawberryHalf(), shiny(0.7f), {0.f, -0.14f, -0.42f},
            {-25.f, 0.f, 0.f}, 1.25f);
    p.piece("berryLeft", DecorationMeshes::strawberryHalf(), shiny(0.7f), {-0.48f, -0.16f, 0.08f},
            {-20.f, 55.f, 15.f}, 1.25f);
    p.piece("berryRight", DecorationMeshes::strawberryHalf(), shiny(0.7f), {0.48f, -0.16f, 0.1f},
            {-20.f, -55.f, -15.f}, 1.25f);
}

void mintLeaf(PieceMaker& p) {
    p.piece("leafBack", DecorationMeshes::mintLeaf(), shiny(0.45f), {0.f, -0.12f, 0.08f}, {18.f, 0.f, 0.f},
            1.5f);
    p.piece("leafLeft", DecorationMeshes::mintLeaf(), shiny(0.45f), {-0.04f, -0.12f, 0.f}, {-15.f, 0.f, 42.f},
            1.5f);
    p.piece("leafRight", DecorationMeshes::mintLeaf(), shiny(0.45f), {0.04f, -0.12f, 0.f},
            {-15.f, 0.f, -42.f}, 1.5f);
}

void cookie(PieceMaker& p) {
    p.piece("crumbs", DecorationMeshes::crumbs(), shiny(0.2f), {0.f, 0.f, 0.f});
    // The scaled radius is 0.525 round a centre at 0.25, so the cookie's lower edge stands about a
    // quarter unit deep in the cream.
    p.piece("cookie", DecorationMeshes::cookie(), shiny(0.2f), {0.f, 0.25f, 0.05f}, {-12.f, 0.f, 8.f}, 1.25f);
}

void starCandy(PieceMaker& p) {
    const Color colors[5] = {hex("#FF7BAC"), hex("#FFD23F"), hex("#6FD3FF"), hex("#9BE37B"), hex("#C29BFF")};
    for (int i = 0; i < 5; ++i) {
        // The extra 0.05 of a turn puts the stars at 18, 90, 162, 234 and 306 degrees. The y turn
        // follows the angle, so each star has the same attitude to its own radius.
        const float a = glm::two_pi<float>() * (float(i) / 5.f + 0.05f);
        p.piece("star" + std::to_string(i), DecorationMeshes::starCandy(), shiny(0.7f, colors[i]),
                {0.68f * std::cos(a), 0.02f, 0.68f * std::sin(a)}, {-60.f, -glm::degrees(a) + 90.f, 0.f},
                1.5f);
    }
    p.piece("starPop", DecorationMeshes::starPop(), shiny(0.7f), {0.f, -0.25f, 0.f}, {-6.f, 0.f, 6.f}, 1.2f);
}

} // namespace

Node* DecorationModels::Handles::byName(std::string_view name) const {
    const int i = game::config::DecorationNames::indexOf(name);
    // A negative index means an unknown name. The size check covers a known name for which no
    // template was built, as in empty Handles.
    return i >= 0 && size_t(i) < decorations.size() ? decorations[size_t(i)] : nullptr;
}

std::vector<Node*> DecorationModels::Handles::forType(const game::config::iceCreamData& type) const {
    std::vector<Node*> out;
    // Unknown names keep their place as null, so the result lines up with the type's list and
    // callers must check each entry.
    for (const std::string& name : type.decorations)
        out.push_back(byName(name));
    return out;
}

DecorationModels::Handles DecorationModels::build(engine::Scene& s, const Settings& settings) {
    // The order must match DecorationNames::all(), because only the index ties a maker to its
    // name. If the lists differ in length, the loop below stops at the shorter one.
    const std::function<void(PieceMaker&)> makers[] = {cherry,         wafer,    sprinkles, chocolateStick,
                                                       strawberryHalf, mintLeaf, cookie,    starCandy};
    Handles h;
    const auto& names = game::config::DecorationNames::all();
    for (size_t i = 0; i < names.size() && i < std::size(makers); ++i) {
        // Named by its decoration name: the controller finds an ice cream type's decoration by it.
        Node& root = s.createTemplate(std::string(names[i]));
        // The fit comes first, so the root stands on the cream before the drops take their heights.
        root.addComponent<DecorationFit>();
        root.addComponent<presentation::decoration>().speed = settings.speed;
        PieceMaker maker(s, root);
        makers[i](maker);
        // Runs after the maker so that the pieces, not just the root, get the layer.
        SceneKit::setLayerDeep(root, settings.layer);
        h.decorations.push_back(&root);
    }
    return h;
}

} // namespace content
