#include <vector>

#include <gtest/gtest.h>

#include "presentation/decoration.h"
#include "support/SceneFixture.h"

using engine::Node;
using engine::Vec3;
using presentation::decoration;

namespace {

constexpr float kDt = 0.01f;

// Notes the game time at which its piece appears.
class Appear final : public engine::Behaviour {
public:
    double at = -1.0;
    void onEnable() override { at = scene().time().time(); }
};

// A decoration template as the controller clones it: five pieces, inactive, each where it should land.
class Decorations : public testsupport::SceneFixture {
protected:
    static constexpr int kPieces = 5;
    std::vector<float> landing; // world height of each piece's place, filled by makeTemplate
    Node& templ = makeTemplate();

    Node& makeTemplate() {
        Node& root = scene.createTemplate("sprinkles");
        root.setPosition(Vec3(0.f, 1.f, 0.f));
        root.addComponent<decoration>().speed = 0.4f;
        for (int i = 0; i < kPieces; ++i) {
            Node& piece = scene.createNode("piece " + std::to_string(i), &root);
            piece.setLocalPosition(Vec3(float(i), 2.f + 0.5f * float(i), 0.f));
            piece.setActive(false);
            piece.addComponent<Appear>();
            landing.push_back(piece.position().y);
        }
        return root;
    }
    static Appear& appear(Node& piece) { return *piece.getComponent<Appear>(); }
};

} // namespace

TEST_F(Decorations, PiecesDropOneAfterAnotherAndLandWhereTheyBelong) {
    Node& deco = scene.instantiate(templ);
    scene.step(kDt);
    // Every piece is lifted at once; only the first has begun to fall.
    EXPECT_TRUE(deco.child(0).activeSelf());
    for (int i = 1; i < kPieces; ++i) {
        EXPECT_FALSE(deco.child(i).activeSelf()) << i;
        EXPECT_FLOAT_EQ(deco.child(i).position().y, landing[size_t(i)] + 100.f) << i;
    }

    // The first piece overshoots to 2 below its place after `speed` seconds and springs back.
    stepSeconds(0.4 - kDt, kDt);
    EXPECT_NEAR(deco.child(0).position().y, landing[0] - 2.f, 0.1f);
    EXPECT_FLOAT_EQ(deco.child(0).position().x, 0.f);

    // Everything has landed before the controller takes its photo, pieces x 0.24 + 0.5 s on.
    stepSeconds(kPieces * 0.24 + 0.5 - 0.4, kDt);
    for (int i = 0; i < kPieces; ++i) {
        EXPECT_TRUE(deco.child(i).activeSelf()) << i;
        EXPECT_EQ(deco.child(i).position(), Vec3(float(i), landing[size_t(i)], 0.f)) << i;
        EXPECT_NEAR(appear(deco.child(i)).at - appear(deco.child(0)).at, 0.2 * i, kDt * 1.01) << i;
    }
    // The last drop starts 0.8 s after the first.
    EXPECT_NEAR(appear(deco.child(kPieces - 1)).at - appear(deco.child(0)).at, 0.8, kDt * 1.01);

    // The template is as it was, ready for the next clone.
    for (int i = 0; i < kPieces; ++i) {
        EXPECT_FALSE(templ.child(i).activeSelf());
        EXPECT_FLOAT_EQ(templ.child(i).position().y, landing[size_t(i)]);
    }
}

TEST_F(Decorations, TheStaggerFollowsTheDelay) {
    templ.getComponent<decoration>()->delay = 0.05f;
    Node& deco = scene.instantiate(templ);
    stepSeconds(1.0, kDt);
    for (int i = 0; i < kPieces; ++i)
        EXPECT_NEAR(appear(deco.child(i)).at - appear(deco.child(0)).at, 0.05 * i, kDt * 1.01) << i;
}
