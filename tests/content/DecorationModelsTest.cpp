// The decorations: one template per known name, each a decoration root whose pieces wait inactive and
// drop onto the top of the ice cream under it, all landed before the controller's photo.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/props/DecorationFit.h"
#include "content/props/DecorationModels.h"
#include "content/props/ServingLayout.h"
#include "content/props/TargetIceCreams.h"
#include "cream/skin/CreamSkin.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/config/DecorationNames.h"
#include "game/config/GameConfig.h"
#include "presentation/decoration.h"

using content::DecorationModels;
using content::ServingLayout;

namespace {

game::config::GameConfig config() {
    return game::config::GameConfig::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src/content/config");
}

const engine::Quat kNoTurn(1.f, 0.f, 0.f, 0.f);

struct Decorations : testing::Test {
    game::config::GameConfig cfg = config();
    engine::Scene scene;
    DecorationModels::Handles h = DecorationModels::build(scene, {});
};

/// The highest cream point below the decorations, and its distance from the axis.
struct Top {
    float y = -1e9f;
    float radius = 0.f;
};

Top creamTop(const engine::Node& iceCream) {
    Top t;
    for (const auto* skin : iceCream.getComponentsInChildren<cream::CreamSkin>(true))
        for (const auto& p : skin->particles)
            if (p.y > t.y) {
                t.y = p.y;
                t.radius = std::hypot(p.x, p.z);
            }
    return t;
}

} // namespace

TEST_F(Decorations, EveryKnownNameHasADecorationRootWithInactivePiecesAndEveryTypeUsesTheSameTemplates) {
    const auto& names = game::config::DecorationNames::all();
    ASSERT_EQ(h.decorations.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const engine::Node& root = *h.decorations[i];
        EXPECT_TRUE(root.isTemplate());
        EXPECT_EQ(h.byName(names[i]), &root);
        EXPECT_EQ(root.name(), names[i]) << "the controller finds a type's decoration by its name";
        EXPECT_NE(root.getComponent<presentation::decoration>(), nullptr) << names[i];
        EXPECT_NE(root.getComponent<content::DecorationFit>(), nullptr) << names[i];
        ASSERT_GE(root.childCount(), 1) << names[i];
        for (int c = 0; c < root.childCount(); ++c) {
            EXPECT_FALSE(root.child(c).activeSelf()) << names[i] << " piece " << c;
            EXPECT_FALSE(root.child(c).getComponentsInChildren<engine::MeshRenderer>(true).empty());
            EXPECT_EQ(root.child(c).layer(), ServingLayout::servingLayer);
        }
    }
    for (const auto& type : cfg.iceCreams.iceCreamData) {
        const auto used = h.forType(type);
        ASSERT_EQ(used.size(), type.decorations.size());
        for (size_t d = 0; d < used.size(); ++d)
            EXPECT_EQ(used[d],
                      h.decorations[size_t(game::config::DecorationNames::indexOf(type.decorations[d]))]);
    }
    EXPECT_EQ(h.byName("flag"), nullptr);
}

// Each decoration, dropped as the controller does it (cloned at the origin once the cream stands there),
// on a short stack and on a tall one: every piece shows and rests on the top of the cream before the photo.
TEST_F(Decorations, EachDecorationLandsOnTopOfTheCreamBeforeThePhoto) {
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    for (const int level : {1, 25}) {
        for (size_t i = 0; i < h.decorations.size(); ++i) {
            engine::Scene local;
            const engine::Node& t = content::TargetIceCreams::buildOne(local, cfg, level - 1, {});
            engine::Node& iceCream = local.instantiate(t, engine::Vec3(0.f), kNoTurn);
            const auto decorations = DecorationModels::build(local, {});
            engine::Node& d = local.instantiate(*decorations.decorations[i], engine::Vec3(0.f), kNoTurn);
            const Top top = creamTop(iceCream);
            EXPECT_NEAR(d.position().y, top.y + ServingLayout::creamThickness, 1e-4f)
                << "the root sits on the top";
            // The controller photographs (pieces) x 0.24 + 0.5 s after the decoration appears.
            const float photo = float(d.childCount()) * 0.24f + 0.5f;
            std::vector<engine::Vec3> atPhoto;
            for (int f = 0; f < int(photo * 60.f); ++f)
                local.step(1.f / 60.f);
            for (int c = 0; c < d.childCount(); ++c)
                atPhoto.push_back(d.child(c).position());
            for (int f = 0; f < 120; ++f)
                local.step(1.f / 60.f);
            for (int c = 0; c < d.childCount(); ++c) {
                const engine::Node& piece = d.child(c);
                const std::string what = std::string(game::config::DecorationNames::all()[i]) + " piece " +
                                         std::to_string(c) + " on level " + std::to_string(level);
                EXPECT_TRUE(piece.activeSelf()) << what;
                EXPECT_NEAR(glm::length(piece.position() - atPhoto[size_t(c)]), 0.f, 1e-4f)
                    << what << " still moving";
                const engine::Vec3 p = piece.position();
                EXPECT_GT(p.y, top.y - 0.6f) << what << " sinks into the cream";
                EXPECT_LT(p.y, top.y + 0.9f) << what << " floats above the cream";
                EXPECT_LT(std::hypot(p.x, p.z), top.radius + 0.6f) << what << " hangs off the top";
            }
        }
    }
}

TEST_F(Decorations, WithoutCreamUnderItADecorationStaysWhereItWasPlaced) {
    // A target ice cream far away does not count as the cream under it.
    const auto targets = content::TargetIceCreams::build(scene, cfg, {});
    scene.instantiate(*targets.iceCreams[0], ServingLayout::targetSpot, kNoTurn);
    engine::Node& d = scene.instantiate(*h.decorations[0], engine::Vec3(0.f, 0.5f, 0.f), kNoTurn);
    EXPECT_EQ(d.position(), engine::Vec3(0.f, 0.5f, 0.f));
    EXPECT_FALSE(d.getComponent<content::DecorationFit>()->fit());
}
