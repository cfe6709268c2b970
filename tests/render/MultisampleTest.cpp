// Multisampled pictures: smooth edges on the screen and in render textures, the cached backdrop copied
// sample for sample, and the same on OpenGL ES 3.0.

#include <set>

#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace rendertest;
using engine::Color;

namespace {

/// A white triangle with a slanted edge on black; the still layer 3 holds a red square.
struct Edge {
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    Edge() {
        camera = &addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 0.f));
        auto tri = std::make_shared<engine::Mesh>();
        tri->setVertices({{-3.f, -3.f, 0.f}, {3.f, -2.f, 0.f}, {-2.f, 3.f, 0.f}});
        tri->setIndices({0, 1, 2}, engine::MeshTopology::Triangles);
        addMesh(scene, "edge", tri, "Unlit", Color(1, 1, 1));
        addMesh(scene, "still", quadMesh(1.5f, 1.5f, 3.5f, 3.5f), "Unlit", Color(1, 0, 0), {0, 0, 1})
            .setLayer(3);
    }
};

/// Grey levels of the picture's red channel where green and blue agree with it (the edge's shades).
std::set<int> greys(const engine::RgbaImage& image) {
    std::set<int> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            if (p[0] == p[1] && p[1] == p[2])
                levels.insert(p[0]);
        }
    return levels;
}

bool same(const engine::RgbaImage& a, const engine::RgbaImage& b) {
    return a.width() == b.width() && a.height() == b.height() && a.bytes() == b.bytes();
}

class MultisampleTest : public RenderTest {
protected:
    void TearDown() override {
        if (r) {
            r->setSamples(0);
            r->setTargetSamples(0);
            r->setCachedLayers(0);
        }
    }
    engine::RgbaImage frame(const engine::Scene& scene) {
        r->renderFrame(scene);
        return r->readScreen();
    }
};

} // namespace

TEST_F(MultisampleTest, EdgesGetInBetweenShadesOnTheScreenAndInRenderTextures) {
    Edge edge;
    glErrors();
    ASSERT_EQ(r->setSamples(0), 0);
    const auto plain = greys(frame(edge.scene));
    EXPECT_EQ(plain, (std::set<int>{0, 255})) << "a plain picture has only the two colours";
    ASSERT_EQ(r->setSamples(4), 4);
    EXPECT_GE(greys(frame(edge.scene)).size(), 4u) << "four samples give in-between shades on the edge";

    // A camera drawing into a render texture takes the target samples, not the screen's.
    engine::Camera& cam = *edge.camera;
    cam.targetTexture = std::make_shared<engine::RenderTexture>(48, 48, true);
    r->setSamples(0);
    r->setTargetSamples(0);
    r->renderScene(edge.scene, cam);
    EXPECT_EQ(greys(cam.targetTexture->readPixels()).size(), 2u);
    ASSERT_EQ(r->setTargetSamples(4), 4);
    r->renderScene(edge.scene, cam);
    EXPECT_GE(greys(cam.targetTexture->readPixels()).size(), 4u);
    cam.targetTexture.reset();
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
}

TEST_F(MultisampleTest, CachedBackdropIsCopiedSampleForSample) {
    Edge edge;
    glErrors();
    r->setSamples(4);
    const engine::RgbaImage plain = frame(edge.scene);
    r->setCachedLayers(1u << 3);
    const uint64_t draws = r->cachedLayerDraws();
    const engine::RgbaImage first = frame(edge.scene);
    const engine::RgbaImage second = frame(edge.scene);
    EXPECT_TRUE(r->cachedLayersWork());
    EXPECT_EQ(r->cachedLayerDraws(), draws + 1);
    EXPECT_TRUE(same(plain, first)) << "the cached backdrop changes the multisampled picture";
    EXPECT_TRUE(same(plain, second));
    // Changing the samples draws the backdrop afresh, with the new count.
    r->setSamples(0);
    frame(edge.scene);
    EXPECT_EQ(r->cachedLayerDraws(), draws + 2);
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
}

TEST_F(MultisampleTest, OpenGlEs3DrawsMultisampledWithoutErrors) {
    std::string error;
    std::set<int> levels;
    bool cacheWorks = false;
    {
        try {
            const auto es = esWindow(48);
            render::Renderer esRenderer(*es);
            Edge edge;
            glErrors();
            EXPECT_EQ(esRenderer.setSamples(4), 4);
            // ES copies into multisampled pictures only by drawing: the still layer is drawn each frame.
            esRenderer.setCachedLayers(1u << 3);
            engine::RgbaImage img;
            for (int frame = 0; frame < 2; ++frame) {
                esRenderer.renderFrame(edge.scene);
                img = esRenderer.readScreen();
                esRenderer.present();
            }
            EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR)) << "OpenGL ES 3.0 refused a call";
            levels = greys(img);
            cacheWorks = esRenderer.cachedLayersWork();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    Gpu::get().window->makeCurrent();
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_GE(levels.size(), 4u);
    EXPECT_TRUE(cacheWorks);
}
