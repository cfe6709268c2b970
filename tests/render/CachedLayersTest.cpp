#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/Texture.h"

using namespace rendertest;
using engine::Color;

namespace {

constexpr int kStill = 3;

/// A still backdrop (red wall far away, a blue pane near the camera) and a green card between them that
/// moves; the pane must keep hiding the card where they overlap, also when the backdrop comes from the
/// cached picture.
struct Shop {
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    engine::Node* wall = nullptr;
    engine::Node* pane = nullptr;
    engine::Node* card = nullptr;

    Shop() {
        camera = &addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 0.f));
        wall = &addMesh(scene, "wall", quadMesh(-20, -20, 20, 20), "Unlit", Color(1, 0, 0), {0, 0, 5});
        pane = &addMesh(scene, "pane", quadMesh(-1, -1, 1, 1), "Unlit", Color(0, 0, 1), {0, 0, -2});
        wall->setLayer(kStill);
        pane->setLayer(kStill);
        card = &addMesh(scene, "card", quadMesh(-2, -2, 0, 0), "Unlit", Color(0, 1, 0), {0, 0, 0});
    }
};

class CachedLayersTest : public RenderTest {
protected:
    void TearDown() override {
        if (r)
            r->setCachedLayers(0);
    }
    engine::RgbaImage frame(const engine::Scene& scene) {
        r->renderFrame(scene);
        return r->readScreen();
    }
};

/// A small picture of one colour.
engine::RgbaImage solid(uint8_t red, uint8_t green, uint8_t blue) {
    engine::RgbaImage image(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = red;
            p[1] = green;
            p[2] = blue;
            p[3] = 255;
        }
    return image;
}

bool same(const engine::RgbaImage& a, const engine::RgbaImage& b) {
    return a.width() == b.width() && a.height() == b.height() && a.bytes() == b.bytes();
}

} // namespace

TEST_F(CachedLayersTest, CachedBackdropLooksTheSameKeepsDepthAndRedrawsOnlyWhenItChanges) {
    Shop shop;
    glErrors();
    const engine::RgbaImage plain = frame(shop.scene);
    const glm::ivec2 size = r->screenSize();
    const int cx = size.x / 2, cy = size.y / 2;
    // The pane (near, blue) covers the card's corner at the centre; the card shows lower left of it.
    ASSERT_TRUE(near(plain.pixel(cx + 1, cy + 1), 0, 0, 255)) << px(plain.pixel(cx + 1, cy + 1));
    ASSERT_TRUE(near(plain.pixel(cx - 2, cy + 2), 0, 0, 255)) << px(plain.pixel(cx - 2, cy + 2));

    r->setCachedLayers(1u << kStill);
    const uint64_t draws = r->cachedLayerDraws();
    const engine::RgbaImage first = frame(shop.scene);
    const engine::RgbaImage second = frame(shop.scene);
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(same(plain, first)) << "the cached backdrop changes the picture";
    EXPECT_TRUE(same(plain, second));
    EXPECT_TRUE(r->cachedLayersWork());
    EXPECT_EQ(r->cachedLayerDraws(), draws + 1) << "an unchanged backdrop is drawn once";

    // The moving card goes to the upper right, partly behind the pane: no new backdrop, and the pane
    // still hides it (depth comes with the copy).
    shop.card->setLocalPosition({2.5f, 2.5f, 0.f});
    const engine::RgbaImage moved = frame(shop.scene);
    EXPECT_EQ(r->cachedLayerDraws(), draws + 1);
    EXPECT_TRUE(near(moved.pixel(cx + 1, cy + 1), 0, 0, 255)) << px(moved.pixel(cx + 1, cy + 1));
    const int gx = cx + size.x / 5, gy = cy - size.y / 5; // inside the card, outside the pane
    EXPECT_TRUE(near(moved.pixel(gx, gy), 0, 255, 0)) << px(moved.pixel(gx, gy));
    r->setCachedLayers(0);
    EXPECT_TRUE(same(moved, frame(shop.scene)));

    // A still node that moves, changes material or disappears brings a fresh backdrop.
    r->setCachedLayers(1u << kStill);
    shop.card->setLocalPosition({0.f, 0.f, 0.f});
    frame(shop.scene);
    const uint64_t before = r->cachedLayerDraws();
    shop.pane->setLocalPosition({3.f, 3.f, -2.f});
    const engine::RgbaImage paneMoved = frame(shop.scene);
    EXPECT_EQ(r->cachedLayerDraws(), before + 1);
    EXPECT_TRUE(near(paneMoved.pixel(cx - 2, cy + 2), 0, 255, 0)) << px(paneMoved.pixel(cx - 2, cy + 2));
    shop.wall->getComponent<engine::MeshRenderer>()->material->setColor(Color(1, 1, 1));
    const engine::RgbaImage white = frame(shop.scene);
    EXPECT_TRUE(near(white.pixel(2, 2), 255, 255, 255)) << px(white.pixel(2, 2));
    shop.wall->setActive(false);
    const engine::RgbaImage gone = frame(shop.scene);
    EXPECT_TRUE(near(gone.pixel(2, 2), 0, 0, 0)) << px(gone.pixel(2, 2));
    EXPECT_EQ(r->cachedLayerDraws(), before + 3);
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
}

// Writes into a still node's material, its picture's pixels and the recolouring of a clone all show in
// the cached backdrop by themselves: the renderer is never told.
TEST_F(CachedLayersTest, ThePictureFollowsMaterialWritesTexturesAndRecolouredClones) {
    Shop shop;
    r->setCachedLayers(1u << kStill);
    engine::Material& wall = *shop.wall->getComponent<engine::MeshRenderer>()->material;
    wall.setColor(Color(1, 1, 1));
    frame(shop.scene);
    const uint64_t before = r->cachedLayerDraws();

    // A picture written into the material in place, then new pixels in that picture.
    auto picture = std::make_shared<engine::Texture>(solid(0, 255, 0));
    wall.setTexture("_MainTex", picture);
    const engine::RgbaImage textured = frame(shop.scene);
    EXPECT_TRUE(near(textured.pixel(2, 2), 0, 255, 0)) << px(textured.pixel(2, 2));
    picture->setImage(solid(0, 0, 255));
    const engine::RgbaImage repainted = frame(shop.scene);
    EXPECT_TRUE(near(repainted.pixel(2, 2), 0, 0, 255)) << px(repainted.pixel(2, 2));
    EXPECT_EQ(r->cachedLayerDraws(), before + 2);

    // A clone of the pane, recoloured through its own material, next to the template.
    const glm::ivec2 size = r->screenSize();
    const int cx = size.x / 2, cy = size.y / 2;
    engine::Node& clone = shop.scene.instantiate(*shop.pane);
    clone.setLocalPosition({-3.f, -3.f, -2.f});
    clone.getComponent<engine::MeshRenderer>()->ownMaterial().setColor(Color(1, 1, 0));
    const engine::RgbaImage cloned = frame(shop.scene);
    EXPECT_EQ(r->cachedLayerDraws(), before + 3);
    EXPECT_TRUE(near(cloned.pixel(cx + 1, cy + 1), 0, 0, 255)) << "the template stays blue";
    const int yx = cx - size.x * 3 / 10, yy = cy + size.y * 3 / 10; // inside the clone, lower left
    EXPECT_TRUE(near(cloned.pixel(yx, yy), 255, 255, 0)) << px(cloned.pixel(yx, yy));
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
}
