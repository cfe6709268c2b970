/*
 * Renders small scenes into off-screen pictures and checks chosen pixels against positions and
 * colours worked out by hand. Most tests share one camera setup, 10 units before the z = 0 plane,
 * so that column and row can turn world coordinates into pixels of a square picture. The tests
 * cover placement, depth and layers, lighting and fog, two-colour shading, camera targets with a
 * PNG round trip, and a second context on OpenGL ES. That last test must make the shared context
 * current again before it can fail, because the other tests draw with it.
 */
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/Light.h"
#include "engine/RenderSettings.h"
#include "engine/particles/ParticleEmitter.h"
#include "platform/PngCodec.h"
#include "platform/TempDir.h"
#include "render/Pictures.h"

using namespace rendertest;
using engine::Color;

namespace {

// Side of the square target in pixels. The picture has to be square for column and row to share
// kHalf.
constexpr int kSize = 96;
// A camera 10 units in front of the z = 0 plane with a 60 degree field of view sees +-10 tan 30 units.
const float kHalf = 10.f * std::tan(glm::radians(30.f));

// Pixel column of a world x on the z = 0 plane: -kHalf maps to 0, 0 to 48 and kHalf to 96, one
// past the last column. Points at another depth must first be scaled by 10 / distance.
int column(float x) {
    return int(std::floor((x / kHalf * 0.5f + 0.5f) * kSize));
}
// As column, but with y turned over, because row 0 is the top of the picture: y = 4 gives row 14
// and y = -4 gives row 81.
int row(float y) {
    return int(std::floor((0.5f - y / kHalf * 0.5f) * kSize));
}

// A rectangle on the z = 0 plane in world units, with its colour as bytes from 0 to 255. It serves
// both to build the quad and to check the pixels; y0 must be the lower edge.
struct Box {
    float x0, y0, x1, y1;
    int r, g, b;
};

class SceneRenderTest : public RenderTest {};

} // namespace

TEST_F(SceneRenderTest, UnlitQuadsLandWhereTheCameraSeesThem) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 1.f));
    const Box boxes[] = {
        {-4.f, 1.f, -1.f, 4.f, 230, 40, 40}, // upper left of the picture
        {1.f, -4.f, 4.f, -1.f, 40, 200, 60}, // lower right
        {-0.5f, -3.f, 0.5f, -2.f, 250, 250, 250},
    };
    for (const Box& b : boxes)
        addMesh(scene, "quad", quadMesh(b.x0, b.y0, b.x1, b.y1), "Unlit",
                Color(b.r / 255.f, b.g / 255.f, b.b / 255.f));
    auto target = std::make_shared<engine::RenderTexture>(kSize, kSize);
    // Drains errors left by earlier work, so that the check after the draw counts this test's
    // calls alone.
    glErrors();
    r->renderScene(scene, cam, target.get());
    const engine::RgbaImage img = r->readPixels(*target);
    EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(img.width(), kSize);
    ASSERT_EQ(img.height(), kSize);

    for (const Box& b : boxes) {
        // The upper edge y1 gives the smaller row, hence the swap. The first box spans columns and
        // rows 14 to 39. The loops check 15 to 37, leaving out the border pixels, which the quad
        // may cover only in part.
        const int c0 = column(b.x0), c1 = column(b.x1), r0 = row(b.y1), r1 = row(b.y0);
        for (int y = r0 + 1; y < r1 - 1; ++y)
            for (int x = c0 + 1; x < c1 - 1; ++x)
                ASSERT_TRUE(near(img.pixel(x, y), b.r, b.g, b.b))
                    << "inside at " << x << "," << y << " " << px(img.pixel(x, y));
        // Just outside each edge: background.
        const int mid = (r0 + r1) / 2, cmid = (c0 + c1) / 2;
        // The probes keep clear of the edge pixels: for the first box, whose sides lie at 14.74
        // and 39.69, they are columns 12 and 40.
        for (const auto& [x, y] : {std::pair{c0 - 2, mid}, {c1 + 1, mid}, {cmid, r0 - 2}, {cmid, r1 + 1}})
            EXPECT_TRUE(near(img.pixel(x, y), 0, 0, 255))
                << "outside at " << x << "," << y << " " << px(img.pixel(x, y));
    }
    // Rows come back top first: the top-left corner is background, and the red quad is in the top half.
    EXPECT_TRUE(near(img.pixel(0, 0), 0, 0, 255));
    EXPECT_TRUE(near(img.pixel(column(-2.5f), row(2.5f)), 230, 40, 40));
    EXPECT_EQ(img.pixel(column(-2.5f), row(2.5f))[3], 255);
}

TEST_F(SceneRenderTest, DepthCullingMaskAndInactiveNodes) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 0.f));
    // The near quad is created last but drawn in front; the far one would cover it without depth.
    addMesh(scene, "far", quadMesh(-3, -3, 3, 3), "Unlit", Color(1, 0, 0), {0, 0, 2});
    addMesh(scene, "near", quadMesh(-1, -1, 1, 1), "Unlit", Color(0, 1, 0), {0, 0, 0});
    // At z = -1 this quad is nearer than both others, so depth cannot be what hides it.
    auto& hidden = addMesh(scene, "layer5", quadMesh(2, 2, 3, 3), "Unlit", Color(1, 1, 1), {0, 0, -1});
    hidden.setLayer(5);
    auto& off = addMesh(scene, "inactive", quadMesh(-3, 2, -2, 3), "Unlit", Color(1, 1, 1), {0, 0, -1});
    off.setActive(false);
    cam.cullingMask = ~(1u << 5);

    auto target = std::make_shared<engine::RenderTexture>(kSize, kSize);
    r->renderScene(scene, cam, target.get());
    engine::RgbaImage img = r->readPixels(*target);
    EXPECT_TRUE(near(img.pixel(kSize / 2, kSize / 2), 0, 255, 0)) << px(img.pixel(kSize / 2, kSize / 2));
    // The far quad at z = 2 is 12 units away: x = 2 lies at 2 / 12 * 10 in z = 0 terms.
    const int farX = column(2.f * 10.f / 12.f * 0.9f);
    // farX is column 60. The near quad ends at column 56 and the far one, shrunk by its distance,
    // at column 68, so only the far quad can be seen here.
    EXPECT_TRUE(near(img.pixel(farX, kSize / 2), 255, 0, 0)) << px(img.pixel(farX, kSize / 2));
    // The quads at z = -1 are 9 units away, so their centres spread outwards to column 71 and row
    // 24. That is beyond the far quad's edge at column 68, so a quad that is not drawn leaves the
    // black background.
    const int lx = column(2.5f * 10.f / 9.f), ly = row(2.5f * 10.f / 9.f);
    EXPECT_TRUE(near(img.pixel(lx, ly), 0, 0, 0)) << "layer 5 is masked out: " << px(img.pixel(lx, ly));
    EXPECT_TRUE(near(img.pixel(column(-2.5f * 10.f / 9.f), ly), 0, 0, 0)) << "inactive nodes are not drawn";

    // Drawing the same pixel with every layer visible shows that the mask hid the quad before, and
    // not a wrong probe position.
    cam.cullingMask = 0xffffffffu;
    r->renderScene(scene, cam, target.get());
    img = r->readPixels(*target);
    EXPECT_TRUE(near(img.pixel(lx, ly), 255, 255, 255)) << px(img.pixel(lx, ly));
}

namespace {
// Builds a sphere around the origin from rings + 1 circles of sides + 1 vertices, going from the
// +y pole down. The last vertex of each circle repeats the first one's place because its texture u
// is 3 instead of 0. Both counts must be above zero, as they are divisors.
std::shared_ptr<engine::Mesh> sphereMesh(float radius, int rings, int sides) {
    std::vector<engine::Vec3> v, n;
    std::vector<engine::Vec2> uv;
    for (int i = 0; i <= rings; ++i) {
        const float t = float(M_PI) * float(i) / float(rings);
        for (int j = 0; j <= sides; ++j) {
            const float p = 2.f * float(M_PI) * float(j) / float(sides);
            const engine::Vec3 d(std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p));
            v.push_back(d * radius);
            // On a sphere around the origin the unit direction to a point is also its normal.
            n.push_back(d);
            uv.push_back({float(j) / float(sides) * 3.f, float(i) / float(rings)});
        }
    }
    std::vector<int> q;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            // Circles are sides + 1 vertices apart. With 32 sides, i = 1 and j = 0 give the quad
            // 33, 34, 67, 66. At the poles two corners coincide, so those quads shrink to
            // triangles.
            const int a = i * (sides + 1) + j;
            q.insert(q.end(), {a, a + 1, a + sides + 2, a + sides + 1});
        }
    auto m = std::make_shared<engine::Mesh>();
    m->setVertices(v);
    m->setNormals(n);
    m->setUVs(0, uv);
    m->setIndices(q, engine::MeshTopology::Quads);
    return m;
}

// Brightness from 0 to 255 using the Rec. 709 weights, which sum to 1, applied to the bytes as
// they are stored.
float luminance(const uint8_t* p) {
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}
} // namespace

TEST_F(SceneRenderTest, LitSphereIsBrightOnTheLightSideAndFogTintsIt) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 0.f));
    addMesh(scene, "sphere", sphereMesh(3.f, 24, 32), "Standard", Color(0.9f, 0.9f, 0.9f));
    engine::Node& sun = scene.createNode("sun");
    // Light travelling towards +x: the sphere's -x side (left of the picture) faces it.
    sun.setLocalRotation(engine::vec::fromTo(engine::vec::forward, {1, 0, 0}));
    sun.addComponent<engine::Light>().intensity = 1.f;
    auto& settings = scene.createNode("settings").addComponent<engine::RenderSettings>();
    // Switched off so that the brightness compared below comes from the sun and the ambient light
    // alone.
    settings.contactShadows = false;

    auto target = std::make_shared<engine::RenderTexture>(kSize, kSize);
    r->renderScene(scene, cam, target.get());
    const engine::RgbaImage img = r->readPixels(*target);
    const int y = kSize / 2;
    // The probes are columns 28 and 67, both inside the sphere's outline, which reaches x = -3 and
    // 3.
    const float left = luminance(img.pixel(column(-2.4f), y));
    const float right = luminance(img.pixel(column(2.4f), y));
    EXPECT_GT(left, 200.f);
    EXPECT_GT(left, right + 80.f) << "left " << left << " right " << right;
    EXPECT_GT(right, 20.f) << "the shaded side still gets ambient light";
    EXPECT_TRUE(near(img.pixel(2, 2), 0, 0, 0)) << "background around the sphere";

    // Dense red fog swallows the sphere.
    settings.fog = true;
    settings.fogColor = Color(1.f, 0.f, 0.f);
    // The sphere's nearest point is 7 units from the camera, far enough at this density for the
    // fog colour to replace its own almost entirely; the check allows a difference of 6.
    settings.fogDensity = 1.f;
    r->renderScene(scene, cam, target.get());
    const engine::RgbaImage fogged = r->readPixels(*target);
    EXPECT_TRUE(near(fogged.pixel(kSize / 2, y), 255, 0, 0, 6)) << px(fogged.pixel(kSize / 2, y));
}

TEST_F(SceneRenderTest, CreamShowsBothFlavoursAsBandsAndOneFlavourAlone) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 0.f));
    auto& cream = addMesh(scene, "cream", sphereMesh(3.f, 24, 48), "Cream", Color(1, 1, 1));
    // The reference reaches the material the renderer holds, so later colour changes show in the
    // next render without touching the node.
    auto& mat = *cream.getComponent<engine::MeshRenderer>()->material;
    mat.setColor("_Color1", Color(0.95f, 0.2f, 0.5f)); // strawberry pink
    mat.setColor("_Color2", Color(0.3f, 0.85f, 0.3f)); // pistachio green
    engine::Node& sun = scene.createNode("sun");
    sun.setLocalRotation(engine::vec::fromTo(engine::vec::forward, {0.3f, -0.5f, 1.f}));
    sun.addComponent<engine::Light>();

    // Sorts pixels by whether red or green leads by more than 40. Pink is about 242 against 51 and
    // green 77 against 217 before shading; black background and greyish pixels count as neither.
    auto count = [&](const engine::RgbaImage& img) {
        int pink = 0, green = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const uint8_t* p = img.pixel(x, y);
                if (p[0] > p[1] + 40)
                    ++pink;
                else if (p[1] > p[0] + 40)
                    ++green;
            }
        return std::pair{pink, green};
    };
    auto target = std::make_shared<engine::RenderTexture>(kSize, kSize);
    r->renderScene(scene, cam, target.get());
    const auto [pink, green] = count(r->readPixels(*target));
    // Approximate number of pixels the sphere covers: its flat disc's share of the visible square,
    // 0.212 of 9216, or 1954. Each flavour must then exceed 390 pixels, and a single flavour 1465.
    const int disc = int(M_PI * 3.f * 3.f / (2 * kHalf) / (2 * kHalf) * kSize * kSize);
    EXPECT_GT(pink, disc / 5) << "pink band";
    EXPECT_GT(green, disc / 5) << "green band";

    // With both colours equal the bands must vanish, so not one green pixel may remain.
    mat.setColor("_Color2", mat.getColor("_Color1"));
    r->renderScene(scene, cam, target.get());
    const auto [pink1, green1] = count(r->readPixels(*target));
    EXPECT_GT(pink1, disc * 3 / 4);
    EXPECT_EQ(green1, 0);
}

TEST_F(SceneRenderTest, CameraRendersItselfIntoItsTargetAndThePictureSurvivesPng) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, Color(0.2f, 0.4f, 0.6f));
    addMesh(scene, "quad", quadMesh(-2, -2, 2, 2), "Unlit", Color(1.f, 0.5f, 0.f));
    // Wider than tall, so exchanged width and height would show up in the size checks.
    cam.targetTexture = std::make_shared<engine::RenderTexture>(40, 30);
    cam.render(); // through the engine, as game code does it
    const engine::RgbaImage img = cam.targetTexture->readPixels();
    ASSERT_EQ(img.width(), 40);
    ASSERT_EQ(img.height(), 30);
    EXPECT_TRUE(near(img.pixel(20, 15), 255, 128, 0, 2)) << px(img.pixel(20, 15));
    EXPECT_TRUE(near(img.pixel(1, 1), 51, 102, 153, 2)) << px(img.pixel(1, 1));

    const testing_support::TempDir dir;
    const auto file = dir.path() / "shot.png";
    render::Pictures::writePng(file, img);
    const auto sprite = render::Pictures::loadSprite(file);
    ASSERT_TRUE(sprite && sprite->texture);
    // PNG loses nothing, so the loaded picture must match byte for byte, with no tolerance.
    EXPECT_EQ(sprite->texture->image(), img);
    EXPECT_EQ(sprite->pivot, engine::Vec2(0.f, 0.f));

    // A whole frame refreshes enabled cameras' targets too; a disabled camera keeps its last picture.
    cam.backgroundColor = Color(0.f, 1.f, 0.f);
    // The green background was set after the last render, so finding it in the target proves that
    // renderFrame drew this camera again.
    r->renderFrame(scene);
    EXPECT_TRUE(near(cam.targetTexture->readPixels().pixel(1, 1), 0, 255, 0, 2));
    cam.setEnabled(false);
    cam.backgroundColor = Color(1.f, 0.f, 1.f);
    // The magenta set while the camera is disabled must not appear; the target still holds the
    // green of the frame before.
    r->renderFrame(scene);
    EXPECT_TRUE(near(cam.targetTexture->readPixels().pixel(1, 1), 0, 255, 0, 2));
    cam.setEnabled(true);
    r->present();

    // After a resize the next picture has the new size.
    cam.targetTexture->resize(20, 50);
    cam.render();
    const engine::RgbaImage small = cam.targetTexture->readPixels();
    EXPECT_EQ(small.width(), 20);
    EXPECT_EQ(small.height(), 50);
}

TEST_F(SceneRenderTest, TheSameShadersRunOnOpenGlEs3) {
    // A second, OpenGL ES 3.0 context: everything the renderer uses must exist there too.
    std::string error;
    // Declared outside the block because the picture is examined after the second window and its
    // renderer are gone.
    engine::RgbaImage img;
    {
        // Exceptions are stored and the checks inside are EXPECTs, which do not return, so that
        // the shared context is restored whatever happens here.
        try {
            const auto es = esWindow(32);
            EXPECT_TRUE(es->gles()) << es->glDescription();
            // Declared after its window and therefore destroyed before it, while the window still
            // exists.
            render::Renderer esRenderer(*es);
            engine::Scene scene;
            addCamera(scene, {0, 0, -10}, Color(0.f, 0.f, 1.f));
            addMesh(scene, "quad", quadMesh(-2, -2, 2, 2), "Unlit", Color(1.f, 0.f, 0.f)).setLayer(3);
            auto& cream = addMesh(scene, "cream", quadMesh(-4, 3, 4, 4), "Cream", Color(1, 1, 1));
            cream.getComponent<engine::MeshRenderer>()->material->setFloat("_Cull", 0.f);
            // Particle effects (a sprite and a mesh one) in the lower corner, away from the probed pixels.
            for (bool asMesh : {false, true}) {
                engine::Node& fxNode = scene.createNode("fx");
                fxNode.setLocalPosition({asMesh ? -4.f : 4.f, -4.f, 0.f});
                auto& fx = fxNode.addComponent<engine::ParticleEmitter>();
                fx.bursts = {{0.f, 20}};
                fx.sizeMin = fx.sizeMax = 0.5f;
                fx.look =
                    asMesh ? engine::ParticleEmitter::Look::Mesh : engine::ParticleEmitter::Look::Sprite;
                fx.mesh = quadMesh(-0.5f, -0.5f, 0.5f, 0.5f);
            }
            // Lets the bursts at time 0 fire; rendering does not advance the scene, so without
            // this step there would be no particles to draw.
            scene.step(0.f);
            // The quad comes from the cached picture (colour and depth copied to the screen).
            esRenderer.setCachedLayers(1u << 3);
            glErrors();
            // The first frame fills the cached picture and the second reuses it, which is why
            // cachedLayerDraws must stay at 1. The image kept is the second frame's, read before
            // present.
            for (int frame = 0; frame < 2; ++frame) {
                esRenderer.renderFrame(scene);
                img = esRenderer.readScreen();
                esRenderer.present();
            }
            EXPECT_EQ(glErrors(), GLenum(GL_NO_ERROR)) << "OpenGL ES 3.0 refused a call";
            EXPECT_TRUE(esRenderer.cachedLayersWork());
            EXPECT_EQ(esRenderer.cachedLayerDraws(), 1u);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    // Back to the shared context for the other tests.
    Gpu::get().window->makeCurrent();
    // Stops here after an exception, since img may then be empty and the pixel probes below would
    // have nothing to read.
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(img.width(), 32);
    EXPECT_TRUE(near(img.pixel(16, 16), 255, 0, 0)) << px(img.pixel(16, 16));
    // Column 1, row 30 is near the lower left corner, outside both quads, so the clear colour must
    // show.
    EXPECT_TRUE(near(img.pixel(1, 30), 0, 0, 255)) << px(img.pixel(1, 30));
}
